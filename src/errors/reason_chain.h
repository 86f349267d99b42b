#pragma once
// The length of a reason chain that may be a host's: its links can come back to a record
// already passed, and every walk over a chain stops there. Brent's cycle finding over the links
// keeps the check in constant memory and reads each link a few times at most.

#include <cstddef>

#include "hollin/error_record.h"

namespace Common {

// How many records the walk from `first` (not null) passes, with `next(record)` the record
// after `record` or null where the walk ends: up to that end, or, when the links loop, each
// record of the walk once (those before the loop, then the loop's).
template <typename Next>
std::size_t DistinctRecords(const ErrorRecord* first, Next next) {
  std::size_t power = 1;
  std::size_t loop = 1;
  std::size_t passed = 1;
  const ErrorRecord* tortoise = first;
  const ErrorRecord* hare = next(first);
  while (hare != tortoise) {
    if (hare == nullptr) return passed;
    if (power == loop) {
      tortoise = hare;
      power *= 2;
      loop = 0;
    }
    hare = next(hare);
    ++loop;
    ++passed;
  }
  // A loop of `loop` records: the records before it, then each of it once.
  const ErrorRecord* lead = first;
  for (std::size_t i = 0; i < loop; ++i) lead = next(lead);
  std::size_t before = 0;
  for (const ErrorRecord* start = first; start != lead; ++before) {
    start = next(start);
    lead = next(lead);
  }
  return before + loop;
}

}  // namespace Common
