/*
 * Measures the text first, then encodes it straight into the string's enlarged storage.
 */
#include "serialization/utf8_text.h"

#include "errors/utf8.h"

namespace Serialization {

std::size_t Utf8Size(const Common::WideChar* text, std::size_t count) {
  std::size_t size = count;
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned>(text[i]);
    // One byte is already counted: U+00E9 adds one, U+20AC adds two.
    size += (c >= 0x80) + (c >= 0x800);
  }
  return size;
}

void AppendUtf8(std::string& out, const Common::WideChar* text, std::size_t count) {
  const std::size_t start = out.size();
  // The size must match what the encoder writes, or the loop overruns or leaves zero bytes.
  out.resize(start + Utf8Size(text, count));
  auto* bytes = reinterpret_cast<unsigned char*>(&out[start]);
  for (std::size_t i = 0; i < count; ++i) bytes += Common::EncodeUtf8(text[i], bytes);
}

}  // namespace Serialization
