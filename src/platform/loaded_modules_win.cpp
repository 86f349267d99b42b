// Windows: one walk of the loader's list of loaded modules, under the loader's lock.

#include "platform/loaded_modules_win.h"

#include <winternl.h>

#include "core/exported_function_win.h"

namespace Windows {
namespace {

// ntdll's own guard of the loaded-module list, the one every load and unload holds. Recursive,
// so that a caller already inside the loader (a DllMain) takes it again.
using LockLoaderLockFunction = LONG(NTAPI*)(ULONG flags, ULONG* state, ULONG_PTR* cookie);
using UnlockLoaderLockFunction = LONG(NTAPI*)(ULONG flags, ULONG_PTR cookie);

bool IsNamed(const UNICODE_STRING& fullName, const wchar_t* baseName) {
  const int length = static_cast<int>(fullName.Length / sizeof(wchar_t));
  int start = length;
  while (start > 0 && fullName.Buffer[start - 1] != L'\\' && fullName.Buffer[start - 1] != L'/')
    --start;
  return ::CompareStringOrdinal(fullName.Buffer + start, length - start, baseName, -1, TRUE) ==
         CSTR_EQUAL;
}

// The process's PEB, read where NtCurrentTeb()->ProcessEnvironmentBlock reads it: the TEB, which
// gs addresses on x64 (its PEB pointer at 0x60). mingw's NtCurrentTeb goes through a memory
// operand that -Warray-bounds flags.
const PEB* ProcessEnvironmentBlock() {
  static_assert(sizeof(void*) == 8, "the TEB offset is the x64 one");
  const PEB* peb;
  asm("movq %%gs:0x60, %0" : "=r"(peb));
  return peb;
}

}  // namespace

void FindLoadedModules(const wchar_t* const* baseNames, std::size_t count, HMODULE* found) {
  for (std::size_t i = 0; i < count; ++i) found[i] = nullptr;
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");  // in every process, found at once
  const auto lock = ExportedFunction<LockLoaderLockFunction>(ntdll, "LdrLockLoaderLock");
  const auto unlock = ExportedFunction<UnlockLoaderLockFunction>(ntdll, "LdrUnlockLoaderLock");
  ULONG_PTR cookie = 0;
  if (!lock || !unlock || lock(0, nullptr, &cookie) != 0) return;
  const LIST_ENTRY* const head = &ProcessEnvironmentBlock()->Ldr->InMemoryOrderModuleList;
  for (const LIST_ENTRY* link = head->Flink; link != head; link = link->Flink) {
    const auto* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
    if (!entry->FullDllName.Buffer) continue;
    for (std::size_t i = 0; i < count; ++i) {
      if (!found[i] && IsNamed(entry->FullDllName, baseNames[i]))
        found[i] = static_cast<HMODULE>(entry->DllBase);
    }
  }
  unlock(0, cookie);
}

}  // namespace Windows
