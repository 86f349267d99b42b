// Windows: CryptoAPI's CryptGenRandom, looked up at run time in advapi32.dll.

#include "identifiers/random_source.h"

#include <ctime>
#include <utility>

#include "core/exported_function_win.h"
#include "core/scoped_handle_win.h"
#include "core/win32_win.h"

#include <wincrypt.h>

#include "platform/impersonation_scope_win.h"

namespace Common::RandomSource {
namespace {
using AcquireContextFunction = BOOL(WINAPI*)(HCRYPTPROV*, LPCSTR, LPCSTR, DWORD, DWORD);
using GenRandomFunction = BOOL(WINAPI*)(HCRYPTPROV, DWORD, BYTE*);

// Held from the set-up until the library is unloaded: the state lives in this module, so a
// context kept past FreeLibrary could never be released and every load would leak one. TearDown
// gives both back; declared in this order, the owners' own ends would also release the context
// before its library.
Windows::ScopedModule advapi;
Windows::ScopedCryptContext provider;
GenRandomFunction genRandom = nullptr;

// The library is given back before this returns unless a context is acquired; it then stays
// until TearDown.
void AcquireProvider() {
  Windows::ScopedModule module(LoadLibraryA("advapi32.dll"));
  using Windows::ExportedFunction;
  auto acquire = ExportedFunction<AcquireContextFunction>(module.Get(), "CryptAcquireContextA");
  auto generate = ExportedFunction<GenRandomFunction>(module.Get(), "CryptGenRandom");
  HCRYPTPROV context = 0;
  if (acquire && generate &&
      acquire(&context, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
    advapi = std::move(module);
    provider.Set(context);
    genRandom = generate;
  }
}
}  // namespace

void SetUp() {
  // The provider belongs to the process, not to a client the calling thread may impersonate.
  Windows::ImpersonationScope asProcess(nullptr, MAXIMUM_ALLOWED);
  AcquireProvider();
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  SeedFallback(static_cast<std::uint64_t>(_time64(nullptr)), GetCurrentProcessId(),
               static_cast<std::uint64_t>(counter.QuadPart));
}

void TearDown() noexcept {
  // The context before the library it came from.
  provider.Close();
  advapi.Close();
  genRandom = nullptr;
}

bool FillFromSystem(unsigned char* buffer, std::uint32_t length) {
  return provider.IsValid() && genRandom(provider.Get(), length, buffer);
}

}  // namespace Common::RandomSource
