#include "utf.h"

#include <cstdint>

namespace TraceHost {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string ToUtf8(const Hollin::WideString& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<std::uint16_t>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      const char32_t low = static_cast<std::uint16_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    AppendUtf8(out, c);
  }
  return out;
}

bool Utf8ToUtf16(const std::string& text, Hollin::WideString& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (text.size() - i < static_cast<std::size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      out += static_cast<Hollin::WideChar>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<Hollin::WideChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<Hollin::WideChar>(c);
    }
    i += length;
  }
  return true;
}

Hollin::WideString WideFromUtf8(const std::string& text) {
  Hollin::WideString wide;
  return Utf8ToUtf16(text, wide) ? wide : FromLatin1(text);
}

Hollin::WideString FromLatin1(const std::string& text) {
  Hollin::WideString wide;
  for (const char c : text) wide += static_cast<Hollin::WideChar>(static_cast<unsigned char>(c));
  return wide;
}

bool ToLatin1(const Hollin::WideString& text, std::string& out) {
  out.clear();
  for (const Hollin::WideChar unit : text) {
    if (static_cast<std::uint16_t>(unit) > 0xFF) return false;
    out += static_cast<char>(static_cast<unsigned char>(unit));
  }
  return true;
}

}  // namespace TraceHost
