#pragma once
// Windows: runs a piece of code under the process's own identity, or under a given token, while the
// calling thread may be impersonating a client; the thread's previous impersonation is put back
// when the scope ends.

#include <cstdint>

#include "core/non_copyable.h"
#include "core/scoped_handle_win.h"

namespace Windows {

class ImpersonationScope : private Common::NonCopyable {
 public:
  // `token` stays the caller's and may be null: the scope then runs as the process.
  // `desiredAccess` is the access asked for on the thread token that is saved for the end of
  // the scope.
  // Raises Common::Error 0x00141771 (thread token cannot be opened), 0x00141773 (RevertToSelf
  // failed) or 0x00141772 (`token` cannot be impersonated), each with a Windows reason; after a
  // raise the thread impersonates what it did before whenever Windows allows it.
  ImpersonationScope(void* token, std::uint32_t desiredAccess);
  // Never raises: a failure to revert or to restore is reported at level 1. Must run on the
  // thread that built the scope.
  ~ImpersonationScope();

  // The thread token in force when the scope began, null when the thread was not impersonating.
  void* SavedToken() const { return savedToken_.Get(); }

 private:
  ScopedKernelObject savedToken_;
};

}  // namespace Windows
