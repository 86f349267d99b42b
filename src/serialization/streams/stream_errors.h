#pragma once
// The errors that streams and their writers record.

#include <cstdint>

#include "core/text.h"

namespace Common {

constexpr std::uint32_t kStreamDiskFullCode = 0x00040004;          // a write accepted fewer bytes
constexpr std::uint32_t kStreamOperationUnsupportedCode = 0x0004000E;

// Catalog entries of their messages.
enum class StreamMessage : unsigned { kDiskFull = 430, kOperationUnsupported = 456 };

// The one place where stream errors get their message text from the message catalog. Until the
// catalog is loaded into the library it answers null, which gives the error an empty message.
const WideChar* StreamErrorMessage(StreamMessage entry) noexcept;

}  // namespace Common
