#pragma once
// Errors that a host makes through the C interface: a wide message and named wide parameters,
// laid out as a record unpacked from bytes, so that they read, render and pack like one.

#include <cstddef>
#include <cstdint>

#include "core/text.h"
#include "errors/error.h"

namespace Common {

// A record with refCount 1 held by the handle, no reason. The caller has checked that `code`
// is not 0, that every text is non-null and that no name is empty or holds a comma. The empty
// handle when memory is short.
Error MakeNamedParameterError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                              const char* const* names, const WideChar* const* values,
                              std::size_t count) noexcept;

}  // namespace Common
