#include "errors/utf8.h"

namespace Common {

void WideToUtf8(std::string& out, const WideChar* text, std::size_t maxCount) {
  out.clear();
  if (text == nullptr) return;
  for (std::size_t i = 0; i < maxCount && text[i] != 0; ++i) {
    unsigned char bytes[3];
    // For 0x20AC the buffer receives E2 82 AC and the count is 3.
    out.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(text[i], bytes));
  }
}

bool Utf8ToWide(WideString& out, const char* text, std::size_t maxCount) {
  out.clear();
  if (text == nullptr) return true;
  return DecodeUtf8(reinterpret_cast<const unsigned char*>(text), maxCount,
                    [&out](WideChar unit) { out.push_back(unit); });
}

std::size_t Utf8Size(const WideChar* text, std::size_t count) {
  std::size_t size = count;
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned>(text[i]);
    size += (c >= 0x80) + (c >= 0x800);
  }
  return size;
}

void AppendUtf8(std::string& out, const WideChar* text, std::size_t count) {
  const std::size_t start = out.size();
  out.resize(start + Utf8Size(text, count));
  auto* bytes = reinterpret_cast<unsigned char*>(&out[start]);
  for (std::size_t i = 0; i < count; ++i) bytes += EncodeUtf8(text[i], bytes);
}

}  // namespace Common
