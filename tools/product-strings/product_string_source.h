#pragma once
// The hand-edited text source of the product strings: one "name = value" (or "name<TAB>value")
// per line, UTF-8, with '#' comment lines and blank lines.

#include <cstddef>
#include <string>
#include <vector>

#include "core/text.h"

namespace ProductStrings {

struct ProductString {
  std::string name;
  Common::WideString value;
};

struct SourceError {
  std::size_t line = 0;  // 1-based; 0 when the fault is not on one line
  std::string message;
};

// Parses the whole source into `strings`, in source order. Returns false at the first bad line
// and describes it in `error`.
bool ParseSource(const std::string& source, std::vector<ProductString>& strings,
                 SourceError& error);

}  // namespace ProductStrings
