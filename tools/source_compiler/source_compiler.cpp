#include "source_compiler/source_compiler.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

namespace SourceCompiler {
namespace {

constexpr char kBlanks[] = " \t";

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

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int Run(int argc, char** argv, const char* usage, Compile compile) {
  if (argc != 3) {
    std::cerr << "usage: " << usage << '\n';
    return 2;
  }
  const char* sourcePath = argv[1];
  const char* artefactPath = argv[2];

  std::string source;
  if (!ReadWholeFile(sourcePath, source)) {
    std::cerr << sourcePath << ": error: cannot read the file\n";
    return 1;
  }
  std::vector<unsigned char> artefact;
  SourceError error;
  if (!compile(source, artefact, error)) {
    std::cerr << sourcePath;
    if (error.line != 0) std::cerr << ':' << error.line;
    std::cerr << ": error: " << error.message << '\n';
    return 1;
  }
  if (!WriteWholeFile(artefactPath, artefact)) {
    std::cerr << artefactPath << ": error: cannot write the file\n";
    std::remove(artefactPath);
    return 1;
  }
  return 0;
}

}  // namespace SourceCompiler
