// Windows: CryptoAPI's random bytes, and the impersonation they keep.

#include "identifiers/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/thread_identity_win.h"

namespace {

using TestSupport::CurrentIdentity;
using TestSupport::ThreadIdentity;

// The provider is acquired as the process; the first call must still hand the thread back to
// the client it impersonated.
TEST(FillRandom, FirstCallOnImpersonatingThreadKeepsTheClient) {
  std::thread thread([] {
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    ThreadIdentity client;
    ASSERT_TRUE(CurrentIdentity(client));
    ASSERT_TRUE(client.impersonating);

    unsigned char bytes[32] = {};
    Common::FillRandom(bytes, sizeof(bytes));
    EXPECT_TRUE(std::any_of(std::begin(bytes), std::end(bytes), [](unsigned char b) { return b; }));

    ThreadIdentity after;
    ASSERT_TRUE(CurrentIdentity(after));
    EXPECT_EQ(after, client);
    RevertToSelf();
  });
  thread.join();
}

}  // namespace
