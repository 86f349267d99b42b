#pragma once
// The errors that streams and their writers record.

#include <cstdint>

namespace Common {

constexpr std::uint32_t kStreamReadFailedCode = 0x00040001;  // a read or a size failed
constexpr std::uint32_t kStreamEndOfFileCode = 0x00040002;   // a read delivered fewer bytes
constexpr std::uint32_t kStreamDiskFullCode = 0x00040004;    // a write accepted fewer bytes
constexpr std::uint32_t kStreamSeekFailedCode = 0x00040005;  // a rewind failed
constexpr std::uint32_t kStreamOperationUnsupportedCode = 0x0004000E;
constexpr std::uint32_t kStreamFileNotFoundCode = 0x00040011;  // a file could not be opened

}  // namespace Common
