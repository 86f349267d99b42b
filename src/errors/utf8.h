#pragma once
// UTF-8 as the packed error format, the XML writers and the packet encodings use it: one wide
// unit at a time, with surrogates encoded one by one and nothing above three bytes.

#include <cstddef>
#include <string>

#include "core/text.h"

namespace Common {

// Replaces `out` with the UTF-8 form of `text`, up to its terminator or `maxCount` units.
void WideToUtf8(std::string& out, const WideChar* text, std::size_t maxCount);

// Replaces `out` with the units decoded from `text`, up to its first 0x00 byte or `maxCount`
// bytes. An invalid byte becomes "?" and the result is false.
bool Utf8ToWide(WideString& out, const char* text, std::size_t maxCount);

// Bytes of the UTF-8 form of the `count` units at `text`.
std::size_t Utf8Size(const WideChar* text, std::size_t count);

// Appends the UTF-8 form of the `count` units at `text`, NULs included: one growth of `out`,
// however many units.
void AppendUtf8(std::string& out, const WideChar* text, std::size_t count);

// Writes the 1 to 3 bytes of `unit` to `out` and returns their count.
inline std::size_t EncodeUtf8(WideChar unit, unsigned char* out) {
  const auto c = static_cast<unsigned>(unit);
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | c >> 6);
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = static_cast<unsigned char>(0xE0 | c >> 12);
  out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 3;
}

// Decodes up to the first 0x00 byte or `count` bytes, handing each unit to `sink`; returns
// false when some byte was replaced by "?". Reads nothing beyond `count` bytes.
template <typename Sink>
bool DecodeUtf8(const unsigned char* text, std::size_t count, Sink&& sink) {
  auto continuation = [&](std::size_t i) { return i < count && (text[i] & 0xC0) == 0x80; };
  bool valid = true;
  for (std::size_t i = 0; i < count && text[i] != 0;) {
    const unsigned lead = text[i];
    if (lead < 0x80) {
      sink(static_cast<WideChar>(lead));
      i += 1;
    } else if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1)) {
      sink(static_cast<WideChar>((lead & 0x1F) << 6 | (text[i + 1] & 0x3F)));
      i += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && continuation(i + 1) && continuation(i + 2) &&
               (lead != 0xE0 || text[i + 1] >= 0xA0)) {
      sink(static_cast<WideChar>((lead & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 |
                                 (text[i + 2] & 0x3F)));
      i += 3;
    } else {
      sink(static_cast<WideChar>('?'));
      valid = false;
      i += 1;
    }
  }
  return valid;
}

}  // namespace Common
