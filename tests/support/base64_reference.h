#pragma once
// An independent Base64 encoder for tests: it walks the input as one bit string, six bits at a
// time, instead of in groups of three bytes.

#include <cstddef>
#include <string>

namespace TestSupport {

inline std::string ReferenceBase64(const unsigned char* data, std::size_t length) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  const std::size_t bits = length * 8;
  for (std::size_t start = 0; start < bits; start += 6) {
    unsigned digit = 0;
    for (std::size_t bit = start; bit < start + 6; ++bit) {
      const unsigned value = bit < bits ? (data[bit / 8] >> (7 - bit % 8)) & 1 : 0;
      digit = digit << 1 | value;
    }
    out.push_back(alphabet[digit]);
  }
  while (out.size() % 4 != 0) out.push_back('=');
  return out;
}

}  // namespace TestSupport
