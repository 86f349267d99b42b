#pragma once
// What a trace level passed by the host becomes.

#include <cstdint>

namespace Plugin {

// Level 1 calls are dropped before anything is built or rendered.
constexpr bool IsIgnoredLevel(std::uint32_t level) { return level == 1; }

// 2..5 are kept as they are; 0 and everything above 5 become 0.
constexpr std::uint32_t EventLevel(std::uint32_t level) { return level >= 2 && level <= 5 ? level : 0; }

}  // namespace Plugin
