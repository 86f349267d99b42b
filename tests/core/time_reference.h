#pragma once
// The operating system's own time conversions, called directly, to check ours against.

#include <cstdint>
#include <optional>

#include "core/time_value.h"

namespace TimeReference {

// Local time of the current zone to UTC, and back; nothing when the system refuses the time.
std::optional<Common::SystemTime> LocalToUtc(const Common::SystemTime& local);
std::optional<Common::SystemTime> UtcToLocal(const Common::SystemTime& utc);
// 100-nanosecond units since 1601-01-01; nothing for an impossible date or time.
std::optional<std::uint64_t> FileTime(const Common::SystemTime& time);

}  // namespace TimeReference
