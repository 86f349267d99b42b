#pragma once
// The parts of a serializer call that the serializer fuzzers read from their input: element
// names, among them the empty name and the comment's, and errors to write.

#include <cstddef>
#include <string>

#include "errors/error.h"
#include "fuzz_input.h"

namespace FuzzSupport {

// The empty names open no element.
inline const char* const kElementNames[] = {"",   "A",   "b",       "item", "x-y",
                                            "_n", "n.1", "version", "!--",  ""};
constexpr std::size_t kElementNameCount = sizeof kElementNames / sizeof kElementNames[0];

// An error with a short message of any bytes, and a reason half of the time.
inline Common::Error ReadError(Input& input) {
  std::string message;
  for (std::size_t length = input.Byte() % 16; length > 0; --length)
    message.push_back(static_cast<char>(input.Byte()));
  Common::Error error(input.Bits(8), static_cast<std::uint32_t>(input.Bits(4)), message.c_str());
  if (input.Byte() & 1) {
    const std::uint64_t reasonTag = input.Bits(8);
    Common::SetReason(error, Common::Error(reasonTag, static_cast<std::uint32_t>(input.Bits(4))));
  }
  return error;
}

}  // namespace FuzzSupport
