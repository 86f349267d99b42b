// Build-time tool: turns the text source of the message catalog into hollin.msg.
//   message-catalog <source.txt> <hollin.msg>
// Exits non-zero, writing nothing, when the source has a bad line.

#include "message_catalog/catalog_file.h"
#include "message_catalog/catalog_source.h"
#include "source_compiler/source_compiler.h"

namespace {

bool Compile(const std::string& source, std::vector<unsigned char>& artefact,
             SourceCompiler::SourceError& error) {
  std::vector<Common::WideString> texts;
  if (!MessageCatalog::ParseCatalogSource(source, texts, error)) return false;
  artefact = MessageCatalog::EncodeCatalogFile(texts);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  return SourceCompiler::Run(argc, argv, "message-catalog <source.txt> <hollin.msg>", Compile);
}
