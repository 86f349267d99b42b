// Windows: a DLL's C runtime entry, the C++ runtime's per-thread exception state, and the
// release of both once the module is unloaded or its load failed.

#include "core/module_entry_win.h"

#include <cxxabi.h>

#include <exception>

// The mingw C runtime's own entry: runs static constructors, then DllMain.
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

// libstdc++ defines it for memory checkers and declares it in no header.
namespace __gnu_cxx {
void __freeres() noexcept;
}

// What libstdc++ keeps per thread for exceptions (its unwind-cxx.h; cxxabi.h declares it only).
namespace __cxxabiv1 {
struct __cxa_eh_globals {
  __cxa_exception* caughtExceptions;
  unsigned int uncaughtExceptions;
};
}  // namespace __cxxabiv1

namespace Windows {
namespace {

// libstdc++ keeps that state in emulated thread-local storage, whose keys come from the
// statically linked winpthreads: the first exception on a thread makes it set up a TLS index, a
// record of the thread with an event and a duplicate thread handle, and a key lock with two
// semaphores, none of which it ever gives back. Every failed load (its failure is an exception)
// left them in the host. These definitions replace libstdc++'s, in this file so that every module
// entered through EnterModuleRuntime links them, and keep the state where the module frees it.
struct ThreadExceptionState {
  __cxxabiv1::__cxa_eh_globals globals;  // zero: nothing caught, nothing in flight
  ThreadExceptionState* previous;
  ThreadExceptionState* next;
};

DWORD stateSlot = TLS_OUT_OF_INDEXES;
SRWLOCK stateLock = SRWLOCK_INIT;
ThreadExceptionState* firstState = nullptr;  // every thread's block, for the unload
// Without a slot the module's code runs only on the loader's thread, under the loader lock.
__cxxabiv1::__cxa_eh_globals stateOutsideLife{};

ThreadExceptionState* NewThreadState() noexcept {
  auto* state = static_cast<ThreadExceptionState*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ThreadExceptionState)));
  // libstdc++'s own answer when it cannot allocate this state.
  if (!state) std::terminate();
  AcquireSRWLockExclusive(&stateLock);
  state->next = firstState;
  if (firstState) firstState->previous = state;
  firstState = state;
  ReleaseSRWLockExclusive(&stateLock);
  TlsSetValue(stateSlot, state);
  return state;
}

void ReleaseThreadState() noexcept {
  if (stateSlot == TLS_OUT_OF_INDEXES) return;
  auto* state = static_cast<ThreadExceptionState*>(TlsGetValue(stateSlot));
  if (!state) return;
  AcquireSRWLockExclusive(&stateLock);
  if (state->previous)
    state->previous->next = state->next;
  else
    firstState = state->next;
  if (state->next) state->next->previous = state->previous;
  ReleaseSRWLockExclusive(&stateLock);
  TlsSetValue(stateSlot, nullptr);
  HeapFree(GetProcessHeap(), 0, state);
}

// The blocks of threads still running stay unused once the module's code is gone.
void ReleaseAllThreadStates() noexcept {
  if (stateSlot == TLS_OUT_OF_INDEXES) return;
  AcquireSRWLockExclusive(&stateLock);
  ThreadExceptionState* state = firstState;
  firstState = nullptr;
  ReleaseSRWLockExclusive(&stateLock);
  while (state) {
    ThreadExceptionState* const next = state->next;
    HeapFree(GetProcessHeap(), 0, state);
    state = next;
  }
  TlsFree(stateSlot);
  stateSlot = TLS_OUT_OF_INDEXES;
}

}  // namespace

BOOL EnterModuleRuntime(HINSTANCE module, DWORD reason, LPVOID reserved) {
  // Before the runtime: a static constructor may already throw.
  if (reason == DLL_PROCESS_ATTACH) {
    stateSlot = TlsAlloc();
    if (stateSlot == TLS_OUT_OF_INDEXES) return FALSE;
  }
  const BOOL answer = DllMainCRTStartup(module, reason, reserved);
  if (reason == DLL_THREAD_DETACH) ReleaseThreadState();
  // A null `reserved` means LoadLibrary or FreeLibrary: the process goes on without the module.
  const bool unloaded =
      reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && answer == FALSE);
  if (unloaded && reserved == nullptr) {
    ReleaseAllThreadStates();
    __gnu_cxx::__freeres();
  }
  return answer;
}

}  // namespace Windows

// The C++ runtime's two entries to that state, in place of libstdc++'s.
namespace __cxxabiv1 {

extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept {
  using Windows::stateSlot;
  if (stateSlot == TLS_OUT_OF_INDEXES) return &Windows::stateOutsideLife;
  // TlsGetValue clears the last error; code that throws or catches between a failing call and
  // its GetLastError must still see that call's error.
  const DWORD lastError = GetLastError();
  auto* state = static_cast<Windows::ThreadExceptionState*>(TlsGetValue(stateSlot));
  SetLastError(lastError);
  return state ? &state->globals : nullptr;
}

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept {
  __cxa_eh_globals* const globals = __cxa_get_globals_fast();
  if (globals) return globals;
  const DWORD lastError = GetLastError();
  Windows::ThreadExceptionState* const state = Windows::NewThreadState();
  SetLastError(lastError);
  return &state->globals;
}

}  // namespace __cxxabiv1
