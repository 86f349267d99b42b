// Build-time tool: turns the text source of the product strings into resource.xml.
//   product-strings <source.txt> <resource.xml>
// Exits non-zero, writing nothing, when the source has a bad line.

#include "product_strings/product_string_source.h"
#include "product_strings/resource_document.h"
#include "source_compiler/source_compiler.h"

namespace {

bool Compile(const std::string& source, std::vector<unsigned char>& artefact,
             SourceCompiler::SourceError& error) {
  std::vector<ProductStrings::ProductString> strings;
  if (!ProductStrings::ParseSource(source, strings, error)) return false;
  artefact = ProductStrings::EncodeResourceDocument(strings);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  return SourceCompiler::Run(argc, argv, "product-strings <source.txt> <resource.xml>", Compile);
}
