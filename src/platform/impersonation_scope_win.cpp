// Windows: the calling thread's impersonation set aside for a scope and put back.

#include "platform/impersonation_scope_win.h"

#include "core/win32_win.h"
#include "errors/error.h"

namespace Windows {
namespace {
constexpr std::uint32_t kCannotOpenThreadToken = 0x00141771;
constexpr std::uint32_t kCannotImpersonate = 0x00141772;
constexpr std::uint32_t kCannotRevertToSelf = 0x00141773;

// One fixed line tag per place that makes an error.
constexpr std::uint64_t kTagOpenThreadToken = 0x494D5053'00000001;
constexpr std::uint64_t kTagRevertOnEntry = 0x494D5053'00000002;
constexpr std::uint64_t kTagRestoreOnEntry = 0x494D5053'00000003;
constexpr std::uint64_t kTagImpersonateToken = 0x494D5053'00000004;
constexpr std::uint64_t kTagRevertOnExit = 0x494D5053'00000005;
constexpr std::uint64_t kTagRestoreOnExit = 0x494D5053'00000006;

// Every failure of the scope goes to the reporter first, whether it is raised or not.
Common::Error ReportedError(std::uint64_t lineTag, std::uint32_t code, DWORD windowsCode) {
  Common::Error error(lineTag, code);
  Common::SetWindowsReason(error, static_cast<std::int32_t>(windowsCode));
  Common::ReportError(1, error);
  return error;
}
}  // namespace

ImpersonationScope::ImpersonationScope(void* token, std::uint32_t desiredAccess) {
  HANDLE threadToken = nullptr;
  // OpenAsSelf: the access check is made with the process's identity, not the client's.
  if (OpenThreadToken(GetCurrentThread(), desiredAccess, TRUE, &threadToken)) {
    savedToken_.Set(threadToken);
  } else {
    DWORD lastError = GetLastError();
    if (lastError != ERROR_NO_TOKEN) {
      throw ReportedError(kTagOpenThreadToken, kCannotOpenThreadToken, lastError);
    }
  }

  if (!RevertToSelf()) {
    DWORD lastError = GetLastError();
    throw ReportedError(kTagRevertOnEntry, kCannotRevertToSelf, lastError);
  }

  if (token && !ImpersonateLoggedOnUser(token)) {
    DWORD impersonateError = GetLastError();
    if (savedToken_.IsValid() && !ImpersonateLoggedOnUser(savedToken_.Get())) {
      DWORD restoreError = GetLastError();
      ReportedError(kTagRestoreOnEntry, kCannotImpersonate, restoreError);
    }
    throw ReportedError(kTagImpersonateToken, kCannotImpersonate, impersonateError);
  }
}

ImpersonationScope::~ImpersonationScope() {
  if (!RevertToSelf()) {
    DWORD lastError = GetLastError();
    ReportedError(kTagRevertOnExit, kCannotRevertToSelf, lastError);
  }
  if (savedToken_.IsValid() && !ImpersonateLoggedOnUser(savedToken_.Get())) {
    DWORD lastError = GetLastError();
    ReportedError(kTagRestoreOnExit, kCannotImpersonate, lastError);
  }
  // savedToken_ is closed when the member goes.
}

}  // namespace Windows
