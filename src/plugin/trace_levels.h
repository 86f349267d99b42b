#pragma once
// What a trace level passed by the host becomes; the levels are named in hollin/trace.h.

#include <cstdint>

#include "hollin/trace.h"

namespace Plugin {

// Level 1 calls are dropped before anything is built or rendered.
constexpr bool IsIgnoredLevel(std::uint32_t level) { return level == Hollin::kTraceLevelIgnored; }

// 2..5 are kept as they are; 0 and everything above 5 become 0.
constexpr std::uint32_t EventLevel(std::uint32_t level) {
  return level >= Hollin::kTraceLevelDetail && level <= Hollin::kTraceLevelCritical
             ? level
             : std::uint32_t{Hollin::kTraceLevelNone};
}

}  // namespace Plugin
