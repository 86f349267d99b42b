#pragma once
// The hand-edited text source of the message catalog: one "<index> = <text>" per line, UTF-8,
// with '#' comment lines and blank lines. The format is described at the top of
// catalog/messages.txt.

#include <string>
#include <vector>

#include "core/text.h"
#include "source_compiler/source_compiler.h"

namespace MessageCatalog {

using SourceCompiler::SourceError;

// Parses the whole source into `texts`: one text per catalog entry, in index order, empty for
// the entries that the source does not list. Returns false at the first bad line and
// describes it in `error`.
bool ParseCatalogSource(const std::string& source, std::vector<Common::WideString>& texts,
                        SourceError& error);

}  // namespace MessageCatalog
