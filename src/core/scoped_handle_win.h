#pragma once
// Windows: the one owner of every kind of Windows handle. A traits struct names the handle's
// type, the value that means "no handle" and the call that gives a handle back; the owner makes
// that call exactly once for every handle it holds, and never for the invalid value.

#include <utility>

#include "core/win32_win.h"

#include <wincrypt.h>

namespace Windows {

template <typename Traits>
class ScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  ScopedHandle() noexcept = default;
  explicit ScopedHandle(Handle handle) noexcept : handle_(handle) {}
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.Take()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    Set(other.Take());
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { Close(); }

  Handle Get() const noexcept { return handle_; }
  bool IsValid() const noexcept { return handle_ != Traits::Invalid(); }

  // Owns `handle` from now on; the handle held before is given back first.
  void Set(Handle handle) noexcept {
    const Handle previous = std::exchange(handle_, handle);
    if (previous != Traits::Invalid()) Traits::Close(previous);
  }
  // Gives the handle up without closing it: the caller owns it now.
  Handle Take() noexcept { return std::exchange(handle_, Traits::Invalid()); }
  // Gives the handle back now; the owner then holds none.
  void Close() noexcept { Set(Traits::Invalid()); }

 private:
  Handle handle_ = Traits::Invalid();
};

// LoadLibrary's modules.
struct ModuleTraits {
  using Handle = HMODULE;
  static Handle Invalid() noexcept { return nullptr; }
  static void Close(Handle module) noexcept { ::FreeLibrary(module); }
};

// Open registry keys; never a predefined root.
struct RegistryKeyTraits {
  using Handle = HKEY;
  static Handle Invalid() noexcept { return nullptr; }
  static void Close(Handle key) noexcept { ::RegCloseKey(key); }
};

// Kernel objects whose creation fails with null: tokens, events, processes, threads.
struct KernelObjectTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return nullptr; }
  static void Close(Handle object) noexcept { ::CloseHandle(object); }
};

// Files and snapshots, whose creation fails with INVALID_HANDLE_VALUE instead.
struct FileTraits {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Handle file) noexcept { ::CloseHandle(file); }
};

// CryptoAPI provider contexts.
struct CryptContextTraits {
  using Handle = HCRYPTPROV;
  static Handle Invalid() noexcept { return 0; }
  static void Close(Handle context) noexcept { ::CryptReleaseContext(context, 0); }
};

using ScopedModule = ScopedHandle<ModuleTraits>;
using ScopedRegistryKey = ScopedHandle<RegistryKeyTraits>;
using ScopedKernelObject = ScopedHandle<KernelObjectTraits>;
using ScopedFile = ScopedHandle<FileTraits>;
using ScopedCryptContext = ScopedHandle<CryptContextTraits>;

}  // namespace Windows
