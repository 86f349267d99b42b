// Windows: the impersonation scope on a thread that impersonates a client.

#include "platform/impersonation_scope_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/win32_win.h"
#include "errors/error.h"
#include "support/thread_identity_win.h"

namespace {

using TestSupport::CurrentIdentity;
using TestSupport::HandleIsOpen;
using TestSupport::Impersonating;
using TestSupport::ThreadIdentity;
using Windows::ImpersonationScope;

// Each case runs on a thread of its own, so an impersonation left behind cannot leak into the
// next test.
void OnFreshThread(const std::function<void()>& body) {
  std::thread thread(body);
  thread.join();
}

// The process's own token opened with TOKEN_QUERY only: a valid token handle that cannot be
// impersonated (access denied).
HANDLE QueryOnlyProcessToken() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  return token;
}

TEST(ImpersonationScope, OnNonImpersonatingThreadSavesAndRestoresNothing) {
  OnFreshThread([] {
    ASSERT_FALSE(Impersonating());
    {
      ImpersonationScope scope(nullptr, MAXIMUM_ALLOWED);
      EXPECT_EQ(scope.SavedToken(), nullptr);
      EXPECT_FALSE(Impersonating());
    }
    EXPECT_FALSE(Impersonating());
  });
}

TEST(ImpersonationScope, OnImpersonatingThreadRunsAsProcessAndRestoresClient) {
  OnFreshThread([] {
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    ThreadIdentity client;
    ASSERT_TRUE(CurrentIdentity(client));
    ASSERT_TRUE(client.impersonating);
    void* saved = nullptr;
    {
      ImpersonationScope scope(nullptr, MAXIMUM_ALLOWED);
      saved = scope.SavedToken();
      EXPECT_NE(saved, nullptr);
      EXPECT_FALSE(Impersonating());
    }
    EXPECT_FALSE(HandleIsOpen(saved)) << "the scope closes the token it saved";
    ThreadIdentity after;
    ASSERT_TRUE(CurrentIdentity(after));
    EXPECT_EQ(after, client) << "the client's own token is back in force";
    RevertToSelf();
  });
}

TEST(ImpersonationScope, GivenTokenIsImpersonatedUntilTheEnd) {
  for (bool clientFirst : {false, true}) {
    SCOPED_TRACE(clientFirst ? "impersonating thread" : "non-impersonating thread");
    OnFreshThread([clientFirst] {
      if (clientFirst) {
        ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
      }
      ThreadIdentity before;
      ASSERT_TRUE(CurrentIdentity(before));

      HANDLE processToken = nullptr;
      ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &processToken));
      {
        ImpersonationScope scope(processToken, MAXIMUM_ALLOWED);
        ThreadIdentity inside;
        ASSERT_TRUE(CurrentIdentity(inside));
        EXPECT_TRUE(inside.impersonating);
        EXPECT_NE(inside, before);
      }
      EXPECT_TRUE(HandleIsOpen(processToken)) << "the caller's token stays the caller's";
      CloseHandle(processToken);

      ThreadIdentity after;
      ASSERT_TRUE(CurrentIdentity(after));
      EXPECT_EQ(after, before);
      RevertToSelf();
    });
  }
}

TEST(ImpersonationScope, TokenThatCannotBeImpersonatedRaisesAndLeavesThreadAsItWas) {
  struct Case {
    const char* name;
    bool clientFirst;
    bool queryOnlyToken;  // otherwise a handle value that names no object
    std::uint32_t windowsCode;
  };
  const Case cases[] = {
      {"query-only token, non-impersonating thread", false, true, ERROR_ACCESS_DENIED},
      {"query-only token, impersonating thread", true, true, ERROR_ACCESS_DENIED},
      {"bogus handle, non-impersonating thread", false, false, ERROR_INVALID_HANDLE},
      {"bogus handle, impersonating thread", true, false, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnFreshThread([&c] {
      if (c.clientFirst) {
        ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
      }
      ThreadIdentity before;
      ASSERT_TRUE(CurrentIdentity(before));
      HANDLE token = c.queryOnlyToken ? QueryOnlyProcessToken() : reinterpret_cast<HANDLE>(0x1234);

      bool raised = false;
      try {
        ImpersonationScope scope(token, MAXIMUM_ALLOWED);
      } catch (const Common::Error& error) {
        raised = true;
        EXPECT_EQ(error.code(), 0x00141772u);
        EXPECT_NE(error.lineTag(), 0u);
        Common::Error reason = Common::Reason(error);
        EXPECT_EQ(reason.code(), 0x0000FFF0u);
        EXPECT_EQ(reason.GetNumber("code"), 0x80070000u | c.windowsCode);
      }
      EXPECT_TRUE(raised);

      ThreadIdentity after;
      ASSERT_TRUE(CurrentIdentity(after));
      EXPECT_EQ(after, before);
      if (c.queryOnlyToken) CloseHandle(token);
      RevertToSelf();
    });
  }
}

// An anonymous-level impersonation token cannot be opened (ERROR_CANT_OPEN_ANONYMOUS): the scope
// must raise before it reverts, so the thread keeps impersonating.
TEST(ImpersonationScope, ThreadTokenThatCannotBeOpenedRaisesAndChangesNothing) {
  OnFreshThread([] {
    ASSERT_TRUE(ImpersonateSelf(SecurityAnonymous));
    HANDLE probe = nullptr;
    ASSERT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &probe));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_OPEN_ANONYMOUS));

    bool raised = false;
    try {
      ImpersonationScope scope(nullptr, MAXIMUM_ALLOWED);
    } catch (const Common::Error& error) {
      raised = true;
      EXPECT_EQ(error.code(), 0x00141771u);
      EXPECT_NE(error.lineTag(), 0u);
      const Common::Error reason = Common::Reason(error);
      EXPECT_EQ(reason.code(), 0x0000FFF0u);
      EXPECT_EQ(reason.GetNumber("code"), 0x80070000u | ERROR_CANT_OPEN_ANONYMOUS);
    }
    EXPECT_TRUE(raised);

    // Still impersonating anonymously: the token is still there and still cannot be opened.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &probe));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_OPEN_ANONYMOUS));
    RevertToSelf();
    EXPECT_FALSE(Impersonating());
  });
}

}  // namespace
