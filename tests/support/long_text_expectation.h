#pragma once
// Expected long error texts written out line by line with the catalog's captions: the
// separator, one block, a whole text, and joining and splitting at the LF that ends every line
// but the last. Numbers are written by the C library, independently of the renderer.

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "support/catalog_captions.h"

namespace TestSupport {

using Lines = std::vector<Common::WideString>;

inline const Common::WideString kSeparator(20, '-');

// Each byte widened to the code unit of the same value.
inline Common::WideString Latin1(const std::string& text) {
  Common::WideString wide;
  Common::AppendLatin1(wide, text.c_str());
  return wide;
}

inline Common::WideString Caption(const CatalogCaption& caption) { return caption.text; }

inline Common::WideString Hex(std::uint64_t value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRIx64, value);
  return Latin1(digits);
}

inline Common::WideString JoinLines(const Lines& lines) {
  Common::WideString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

inline Lines SplitLines(const Common::WideString& text) {
  Lines lines(1);
  for (const Common::WideChar c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// The lines of one block; no parameter line when `parameters` is absent.
inline Lines Block(std::uint32_t code, std::uint64_t lineTag,
                   const std::optional<Common::WideString>& parameters,
                   const Common::WideString& message) {
  Lines lines = {kSeparator, Caption(kCodeCaption) + Latin1(std::to_string(code & 0xFFFF)),
                 Caption(kModuleCaption) + Latin1(std::to_string(code >> 16)),
                 Caption(kLineInfoCaption) + Hex(lineTag)};
  if (parameters) lines.push_back(Caption(kParametersCaption) + *parameters);
  lines.push_back(Caption(kMessageCaption) + message);
  return lines;
}

// Message, heading, the blocks and the closing separator.
inline Common::WideString LongText(const Common::WideString& message,
                                   const std::vector<Lines>& blocks) {
  Lines lines = {message, Caption(kDetailsHeading)};
  for (const Lines& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
  lines.push_back(kSeparator);
  return JoinLines(lines);
}

}  // namespace TestSupport
