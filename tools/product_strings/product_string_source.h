#pragma once
// The hand-edited text source of the product strings: one "name = value" (or "name<TAB>value")
// per line, UTF-8, with '#' comment lines and blank lines.

#include <string>
#include <vector>

#include "core/text.h"
#include "source_compiler/source_compiler.h"

namespace ProductStrings {

struct ProductString {
  std::string name;
  Common::WideString value;
};

using SourceCompiler::SourceError;

// Parses the whole source into `strings`, in source order. Returns false at the first bad line
// and describes it in `error`.
bool ParseSource(const std::string& source, std::vector<ProductString>& strings,
                 SourceError& error);

}  // namespace ProductStrings
