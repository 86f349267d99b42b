// Windows: CryptoAPI's CryptGenRandom, looked up at run time in advapi32.dll.

#include "core/random_source.h"

#include <ctime>

#include "core/win32.h"

#include <wincrypt.h>

#include "platform/impersonation_scope.h"

namespace Common::RandomSource {
namespace {
using AcquireContextFunction = BOOL(WINAPI*)(HCRYPTPROV*, LPCSTR, LPCSTR, DWORD, DWORD);
using GenRandomFunction = BOOL(WINAPI*)(HCRYPTPROV, DWORD, BYTE*);
using ReleaseContextFunction = BOOL(WINAPI*)(HCRYPTPROV, DWORD);

// Held from the set-up until the library is unloaded: the state lives in this module, so a
// context kept past FreeLibrary could never be released and every load would leak one.
HMODULE advapi = nullptr;
HCRYPTPROV provider = 0;
GenRandomFunction genRandom = nullptr;
ReleaseContextFunction releaseContext = nullptr;

template <typename Function>
Function LookUp(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

void SetUp() {
  // The provider belongs to the process, not to a client the calling thread may impersonate.
  Windows::ImpersonationScope asProcess(nullptr, MAXIMUM_ALLOWED);

  if (HMODULE module = LoadLibraryA("advapi32.dll")) {
    auto acquire = LookUp<AcquireContextFunction>(module, "CryptAcquireContextA");
    auto generate = LookUp<GenRandomFunction>(module, "CryptGenRandom");
    auto release = LookUp<ReleaseContextFunction>(module, "CryptReleaseContext");
    HCRYPTPROV context = 0;
    if (acquire && generate && release &&
        acquire(&context, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
      advapi = module;
      provider = context;
      genRandom = generate;
      releaseContext = release;
    } else {
      FreeLibrary(module);
    }
  }
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  SeedFallback(static_cast<std::uint64_t>(_time64(nullptr)), GetCurrentProcessId(),
               static_cast<std::uint64_t>(counter.QuadPart));
}

void TearDown() noexcept {
  if (provider != 0) releaseContext(provider, 0);
  if (advapi != nullptr) FreeLibrary(advapi);
  advapi = nullptr;
  provider = 0;
  genRandom = nullptr;
  releaseContext = nullptr;
}

bool FillFromSystem(unsigned char* buffer, std::uint32_t length) {
  return provider != 0 && genRandom(provider, length, buffer);
}

}  // namespace Common::RandomSource
