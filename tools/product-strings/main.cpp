// Build-time tool: turns the text source of the product strings into resource.xml.
//   product-strings <source.txt> <resource.xml>
// Exits non-zero, writing nothing, when the source has a bad line.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "product-strings/product_string_source.h"
#include "product-strings/resource_document.h"

namespace {

bool ReadWholeFile(const char* path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteWholeFile(const char* path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: product-strings <source.txt> <resource.xml>\n";
    return 2;
  }
  const char* sourcePath = argv[1];
  const char* outputPath = argv[2];

  std::string source;
  if (!ReadWholeFile(sourcePath, source)) {
    std::cerr << sourcePath << ": error: cannot read the file\n";
    return 1;
  }
  std::vector<ProductStrings::ProductString> strings;
  ProductStrings::SourceError error;
  if (!ProductStrings::ParseSource(source, strings, error)) {
    std::cerr << sourcePath;
    if (error.line != 0) std::cerr << ':' << error.line;
    std::cerr << ": error: " << error.message << '\n';
    return 1;
  }
  if (!WriteWholeFile(outputPath, ProductStrings::EncodeResourceDocument(strings))) {
    std::cerr << outputPath << ": error: cannot write the file\n";
    std::remove(outputPath);
    return 1;
  }
  return 0;
}
