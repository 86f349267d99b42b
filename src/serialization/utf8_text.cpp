#include "serialization/utf8_text.h"

#include "errors/utf8.h"

namespace Serialization {

void AppendUtf8(std::string& out, Common::WideChar unit) {
  unsigned char bytes[3];
  out.append(reinterpret_cast<const char*>(bytes), Common::EncodeUtf8(unit, bytes));
}

}  // namespace Serialization
