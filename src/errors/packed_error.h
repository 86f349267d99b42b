#pragma once
// The packed byte form of an error and its reason chain, as exchanged with the resource library
// and carried inside packets: a version byte 0x01, then one entry per error of the chain.

#include <cstdint>

#include "errors/buffer.h"
#include "errors/error.h"

namespace Common {

// Appends the packed form of `record` and its reasons (null: the version byte alone); when a
// host's reason links loop, each record of the chain once, up to the first one already written.
// Stops at the first failed append and returns false then.
bool WriteErrorBytes(Buffer& buffer, const ErrorRecord* record);

// The packed bytes in a new array (array delete) and their count; null and 0 without memory.
unsigned char* PackError(const Error& error, std::uint32_t& length);

// Decodes untrusted bytes. Stops at the first problem and keeps the entries decoded before it;
// never throws and never reads beyond `length`.
Error UnpackError(const unsigned char* bytes, std::uint32_t length) noexcept;

}  // namespace Common
