#pragma once
// The buffers a trace builds its event in, and the few spare sets of them kept between traces,
// so that in steady state a trace takes nothing from the heap: the event (still a local of the
// callback) borrows a set's storage for its message and packed data while it is delivered.
//
// A set is taken and given back with one atomic operation each. No thread owns a set between
// traces and nothing is thread_local, since the library may be unloaded while the host's
// threads live on; the sets' storage stays with the pool until the pool goes, at unload.
//
// Under AddressSanitizer no set is ever spare: every trace has fresh buffers, freed when it
// ends, so a host that keeps a pointer into an event past its handler call is still caught.

#include <atomic>
#include <cstddef>
#include <vector>

#include "core/non_copyable.h"
#include "core/text.h"

namespace Plugin {

struct TraceBuffers {
  Common::WideString text;            // the message: the text, rendered text or long text
  Common::WideString scratch;         // the long text's string for each record's GetMessage
  std::vector<unsigned char> packed;  // the packed data
};

class SpareTraceBuffers : private Common::NonCopyable {
 public:
  // A trace holds its set while it waits for the lock, so a set is needed per thread tracing at
  // once: 32 serve the 32 threads of the widest load the library is measured under, more than
  // most machines' cores; a trace past them (or nested in a handler past them) allocates as it
  // would without the pool. At most 32 x 3 x kMostKeptBytes = 384 KB stay allocated.
  static constexpr std::size_t kSets = 32;
  // The largest buffer a set keeps, in bytes (2048 units of text): an event's texts are tens to
  // hundreds of units, the long text of a chain of three errors about five hundred (with room
  // reserved for about a thousand); a rare longer text is freed after its trace instead of
  // pinning its size in a set until unload.
  static constexpr std::size_t kMostKeptBytes = 4096;

#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kBypassed = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  static constexpr bool kBypassed = true;
#else
  static constexpr bool kBypassed = false;
#endif
#else
  static constexpr bool kBypassed = false;
#endif

  struct alignas(64) Set {  // a cache line of its own, so that takers of neighbours do not meet
    TraceBuffers buffers;
    std::atomic<bool> taken{false};
  };

  // A set for the caller alone until it gives the set back; null when every set is taken, and
  // always when the pool is bypassed. Its buffers are empty, with the storage of earlier traces.
  Set* Take() noexcept;

  // Empties the set's buffers, frees each one larger than kMostKeptBytes, and makes the set
  // spare again.
  static void GiveBack(Set* set) noexcept;

 private:
  Set sets_[kSets];
};

// The buffers of one trace: a spare set's while one is free, else fresh ones of its own.
class BorrowedTraceBuffers : private Common::NonCopyable {
 public:
  explicit BorrowedTraceBuffers(SpareTraceBuffers& spares) noexcept
      : set_(spares.Take()), buffers_(set_ ? &set_->buffers : &own_) {}
  ~BorrowedTraceBuffers() {
    if (set_) SpareTraceBuffers::GiveBack(set_);
  }

  TraceBuffers& operator*() const noexcept { return *buffers_; }
  TraceBuffers* operator->() const noexcept { return buffers_; }

 private:
  SpareTraceBuffers::Set* const set_;
  TraceBuffers own_;
  TraceBuffers* const buffers_;
};

}  // namespace Plugin
