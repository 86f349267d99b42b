#pragma once
// Expected long error texts written out line by line: the separator, and joining and splitting
// at the LF that ends every line but the last.

#include <cstddef>
#include <vector>

#include "core/text.h"

namespace TestSupport {

inline const Common::WideString kSeparator(20, '-');

inline Common::WideString JoinLines(const std::vector<Common::WideString>& lines) {
  Common::WideString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

inline std::vector<Common::WideString> SplitLines(const Common::WideString& text) {
  std::vector<Common::WideString> lines(1);
  for (const Common::WideChar c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace TestSupport
