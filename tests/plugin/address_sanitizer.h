#pragma once
// Whether this test program runs under AddressSanitizer, as the compiler says, so that a test of
// the traces' spare buffers knows what to expect without asking the library.

#if defined(__SANITIZE_ADDRESS__)
#define HOLLIN_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOLLIN_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace PluginTest {
#if defined(HOLLIN_TEST_ADDRESS_SANITIZER)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
}  // namespace PluginTest
