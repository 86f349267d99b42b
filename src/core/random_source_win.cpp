// Windows: CryptoAPI's CryptGenRandom, looked up at run time in advapi32.dll.

#include "core/random_source.h"

#include <cstdlib>
#include <ctime>

#include "core/win32.h"

#include <wincrypt.h>

#include "platform/impersonation_scope.h"

namespace Common::RandomSource {
namespace {
using AcquireContextFunction = BOOL(WINAPI*)(HCRYPTPROV*, LPCSTR, LPCSTR, DWORD, DWORD);
using GenRandomFunction = BOOL(WINAPI*)(HCRYPTPROV, DWORD, BYTE*);

// Kept for the life of the process once acquired; the context is never released.
HCRYPTPROV provider = 0;
GenRandomFunction genRandom = nullptr;

template <typename Function>
Function LookUp(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

void SetUp() {
  // The provider belongs to the process, not to a client the calling thread may impersonate.
  Windows::ImpersonationScope asProcess(nullptr, MAXIMUM_ALLOWED);

  if (HMODULE advapi = LoadLibraryA("advapi32.dll")) {
    auto acquire = LookUp<AcquireContextFunction>(advapi, "CryptAcquireContextA");
    genRandom = LookUp<GenRandomFunction>(advapi, "CryptGenRandom");
    if (!acquire || !genRandom ||
        !acquire(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
      provider = 0;
      genRandom = nullptr;
      FreeLibrary(advapi);
    }
  }
  std::srand(static_cast<unsigned>(_time64(nullptr)));
}

bool FillFromSystem(unsigned char* buffer, std::uint32_t length) {
  return provider != 0 && genRandom(provider, length, buffer);
}

}  // namespace Common::RandomSource
