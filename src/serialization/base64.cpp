/*
 * Turns bytes into Base64 wide text, either from one block in memory or from a stream read chunk
 * by chunk. The stream form clears the target and passes each chunk to the block form, which grows
 * the target once and fills the new characters in place. Whole groups of three bytes go through a
 * table of digit pairs built on first use; one or two leftover bytes are encoded digit by digit
 * and padded.
 */
#include "serialization/base64.h"

#include <cstdint>
#include <cstring>

namespace Serialization {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

Common::WideChar Digit(unsigned sixBits) {
  return static_cast<Common::WideChar>(kAlphabet[sixBits & 0x3F]);
}

// The two digits of every 12-bit value, so that a group of three bytes takes two look-ups.
struct DigitPairs {
  DigitPairs() {
    for (unsigned value = 0; value < 4096; ++value) {
      pairs[value][0] = Digit(value >> 6);
      pairs[value][1] = Digit(value);
    }
  }
  Common::WideChar pairs[4096][2];
};

const DigitPairs& Pairs() {
  static const DigitPairs table;
  return table;
}

}  // namespace

void AppendBase64(const unsigned char* data, std::size_t length, Common::WideString& target) {
  const std::size_t start = target.size();
  // Rounds up to whole groups: 4 bytes add (4 + 2) / 3 * 4 = 8 characters, 0 bytes add none.
  target.resize(start + (length + 2) / 3 * 4);
  Common::WideChar* out = &target[0] + start;
  const DigitPairs& table = Pairs();
  std::size_t index = 0;
  for (; length - index >= 3; index += 3) {
    const unsigned group = (unsigned{data[index]} << 16) | (unsigned{data[index + 1]} << 8) |
                           unsigned{data[index + 2]};
    std::memcpy(out, table.pairs[group >> 12], sizeof table.pairs[0]);
    std::memcpy(out + 2, table.pairs[group & 0xFFF], sizeof table.pairs[0]);
    out += 4;
  }
  if (length - index == 1) {
    const unsigned b0 = data[index];
    out[0] = Digit(b0 >> 2);
    out[1] = Digit((b0 & 3) << 4);
    out[2] = Common::WideChar('=');
    out[3] = Common::WideChar('=');
  } else if (length - index == 2) {
    // Bytes 0x4D 0x61 give digits 19, 22 and 4, so "TWE=".
    const unsigned pair = (unsigned{data[index]} << 8) | unsigned{data[index + 1]};
    out[0] = Digit(pair >> 10);
    out[1] = Digit(pair >> 4);
    out[2] = Digit((pair & 0xF) << 2);
    out[3] = Common::WideChar('=');
  }
}

void EncodeBase64(Common::i_file& input, Common::WideString& target) {
  target.clear();
  unsigned char chunk[kBase64ChunkSize];
  for (;;) {
    std::uint64_t got = 0;
    input.read(chunk, sizeof chunk, &got);
    if (got == 0) return;
    const bool wholeChunk = got == sizeof chunk;
    // A stream that claims more than it was asked for is broken: take the chunk and stop.
    if (got > sizeof chunk) got = sizeof chunk;
    AppendBase64(chunk, static_cast<std::size_t>(got), target);
    // A short chunk may have ended in padding, so nothing can be appended after it.
    if (!wholeChunk) return;
  }
}

}  // namespace Serialization
