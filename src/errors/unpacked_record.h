#pragma once
// Records made by UnpackError. After the header and the size word:
//   40  message: 64-bit offset of the wide message
//   48  32-bit offset of the names list ("a,b,c", NUL-terminated, empty without parameters)
//   52  one 32-bit offset per parameter, pointing at its type byte
// then the message, the names list (padded to an even size) and the values: a type byte, then
// A: the narrow text, W: a padding byte when needed to align it, then the wide text,
// N: 8 bytes of number.

#include <cstddef>

#include "errors/error.h"

namespace Common {
namespace UnpackedRecord {

constexpr std::size_t kMessageField = 40;
constexpr std::size_t kNamesField = 48;
constexpr std::size_t kValueOffsets = 52;

constexpr unsigned char kNarrowType = 'A';
constexpr unsigned char kWideType = 'W';
constexpr unsigned char kNumberType = 'N';

extern const ErrorKind kKind;

}  // namespace UnpackedRecord
}  // namespace Common
