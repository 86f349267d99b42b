#include "plugin/exported_text.h"

#include <algorithm>

namespace Plugin {

Common::WideChar* NewExportedText(const Common::WideString& text) {
  Common::WideChar* const copy = new Common::WideChar[text.size() + 1];
  *std::copy(text.begin(), text.end(), copy) = 0;
  return copy;
}

void DeleteExportedText(Common::WideChar* text) noexcept { delete[] text; }

}  // namespace Plugin
