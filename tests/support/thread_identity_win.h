#pragma once
// Windows: what the calling thread impersonates, as seen through its thread token. Under Wine every
// token carries the same user, so "runs as the process" shows only as the absence of a thread
// token, and "the same client" as the same token identifier.

#include <gtest/gtest.h>

#include <ostream>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"

namespace TestSupport {

struct ThreadIdentity {
  bool impersonating = false;
  LUID tokenId{};  // unique per token object; meaningful only while impersonating

  bool operator==(const ThreadIdentity& other) const {
    return impersonating == other.impersonating &&
           (!impersonating || (tokenId.LowPart == other.tokenId.LowPart &&
                               tokenId.HighPart == other.tokenId.HighPart));
  }
  bool operator!=(const ThreadIdentity& other) const { return !(*this == other); }
};

inline std::ostream& operator<<(std::ostream& out, const ThreadIdentity& identity) {
  if (!identity.impersonating) return out << "no thread token";
  return out << "thread token " << identity.tokenId.HighPart << ":" << identity.tokenId.LowPart;
}

inline ::testing::AssertionResult CurrentIdentity(ThreadIdentity& identity) {
  HANDLE opened = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &opened)) {
    DWORD lastError = GetLastError();
    if (lastError != ERROR_NO_TOKEN) {
      return ::testing::AssertionFailure() << "OpenThreadToken failed with " << lastError;
    }
    identity = ThreadIdentity{};
    return ::testing::AssertionSuccess();
  }
  const Windows::ScopedKernelObject token(opened);
  TOKEN_STATISTICS statistics{};
  DWORD size = 0;
  BOOL ok =
      GetTokenInformation(token.Get(), TokenStatistics, &statistics, sizeof(statistics), &size);
  DWORD lastError = GetLastError();
  if (!ok) return ::testing::AssertionFailure() << "GetTokenInformation failed with " << lastError;
  identity.impersonating = true;
  identity.tokenId = statistics.TokenId;
  return ::testing::AssertionSuccess();
}

inline bool Impersonating() {
  ThreadIdentity identity;
  EXPECT_TRUE(CurrentIdentity(identity));
  return identity.impersonating;
}

inline bool HandleIsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

}  // namespace TestSupport
