#include "serialization/base64.h"

namespace Serialization {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

Common::WideChar Digit(unsigned sixBits) {
  return static_cast<Common::WideChar>(kAlphabet[sixBits & 0x3F]);
}

}  // namespace

void AppendBase64(const unsigned char* data, std::size_t length, Common::WideString& target) {
  target.reserve(target.size() + (length + 2) / 3 * 4);
  std::size_t index = 0;
  for (; length - index >= 3; index += 3) {
    const unsigned group = (unsigned{data[index]} << 16) | (unsigned{data[index + 1]} << 8) |
                           unsigned{data[index + 2]};
    target.push_back(Digit(group >> 18));
    target.push_back(Digit(group >> 12));
    target.push_back(Digit(group >> 6));
    target.push_back(Digit(group));
  }
  if (length - index == 1) {
    const unsigned b0 = data[index];
    target.push_back(Digit(b0 >> 2));
    target.push_back(Digit((b0 & 3) << 4));
    target.push_back(Common::WideChar('='));
    target.push_back(Common::WideChar('='));
  } else if (length - index == 2) {
    const unsigned pair = (unsigned{data[index]} << 8) | unsigned{data[index + 1]};
    target.push_back(Digit(pair >> 10));
    target.push_back(Digit(pair >> 4));
    target.push_back(Digit((pair & 0xF) << 2));
    target.push_back(Common::WideChar('='));
  }
}

}  // namespace Serialization
