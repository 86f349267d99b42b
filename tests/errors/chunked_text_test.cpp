#include "errors/chunked_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Common::WideChar;
using Common::WideString;

// Pieces of every length class around the inline block (2048 units) and the heap blocks
// (16384 units each), appended wide and narrow in turn: the string is the pieces in order, at
// its exact length.
TEST(ChunkedText, PiecesAcrossEveryBlockBoundaryComeOutInOrder) {
  const struct {
    const char* what;
    std::vector<std::size_t> pieces;
  } cases[] = {
      {"nothing", {}},
      {"empty pieces", {0, 0}},
      {"one unit", {1}},
      {"the inline block exactly", {2048}},
      {"one past the inline block", {2047, 2}},
      {"inline block and one heap block exactly", {2048, 16384}},
      {"one piece over three blocks", {2048 + 2 * 16384 + 1}},
      {"unit by unit over a boundary", {2047, 1, 1, 1, 16383, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Common::ChunkedText text;
    WideString expected;
    bool narrow = false;
    unsigned next = 0;
    for (const std::size_t length : c.pieces) {
      std::string bytes;
      for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(0x80 + next++ % 0x70);
      const std::size_t before = expected.size();
      for (const char byte : bytes)
        expected += static_cast<WideChar>(static_cast<unsigned char>(byte));
      if (narrow) {
        text.AppendLatin1(bytes.data(), bytes.data() + bytes.size());
      } else {
        text.Append(expected.data() + before, length);
      }
      narrow = !narrow;
    }
    EXPECT_EQ(text.Size(), expected.size());
    const WideString made = text.ToString();
    EXPECT_EQ(made, expected);
    // Beyond the string's own storage for short texts, not one unit to spare.
    if (made.size() > 15) {
      EXPECT_EQ(made.capacity(), made.size());
    }
  }
}

}  // namespace
