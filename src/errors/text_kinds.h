#pragma once
// The records of the text kinds (text_kinds.cpp) that Error's own constructors make.

#include <cstdint>

#include "core/text.h"
#include "errors/error.h"

namespace Common {

// Code 0 gives the empty handle; without memory, the shared out-of-memory record.
Error MakePlainError(std::uint64_t lineTag, std::uint32_t code) noexcept;
// A null message gives an empty one.
Error MakeMessageError(std::uint64_t lineTag, std::uint32_t code, const char* message) noexcept;
Error MakeMessageError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message) noexcept;

}  // namespace Common
