// Windows: event identifiers of the real hollin.dll in processes without a cryptographic provider
// (the build runs this program so): the fallback generator must not repeat across the threads of a
// process, nor across processes.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "plugin_host_win.h"

#include <wincrypt.h>

namespace {

constexpr wchar_t kChildFlag[] = L"HOLLIN_IDENTIFIER_CHILD";
constexpr wchar_t kLogVariable[] = L"HOLLIN_IDENTIFIER_LOG";
constexpr int kThreads = 4;

std::string Hex(const Common::Uuid& id) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&id);
  std::string text;
  char digits[3];
  for (std::size_t i = 0; i < sizeof id; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text += digits;
  }
  return text;
}

std::wstring Variable(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

// Run in a child process by the test below: one trace on each of four threads, and the
// identifiers of the events, one per line, into the file the parent names.
TEST(DllIdentifierChild, FourThreadsTraceOnce) {
  if (!GetEnvironmentVariableW(kChildFlag, nullptr, 0)) GTEST_SKIP() << "child only";
  // Proof that this process really has no provider, or the test would show nothing.
  HCRYPTPROV provider = 0;
  ASSERT_FALSE(
      CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));

  PluginTest::LoadedPlugin plugin;
  ASSERT_NE(plugin.module(), nullptr);
  PluginTest::ReceivedEvents().clear();
  plugin.setEventHandler(&PluginTest::RecordEvent);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&plugin, i] { plugin.message(3, 1, i, L"identified"); });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(PluginTest::ReceivedEvents().size(), static_cast<std::size_t>(kThreads));

  FILE* log = _wfopen(Variable(kLogVariable).c_str(), L"w");
  ASSERT_NE(log, nullptr);
  for (const PluginTest::Received& received : PluginTest::ReceivedEvents()) {
    std::fprintf(log, "%s\n", Hex(received.event.id).c_str());
  }
  std::fclose(log);
}

// The identifiers that one child process without a provider wrote.
std::vector<std::string> IdentifiersOfAChild(const std::wstring& logPath) {
  DeleteFileW(logPath.c_str());
  SetEnvironmentVariableW(kLogVariable, logPath.c_str());
  EXPECT_EQ(PluginTest::RunChildTest(L"DllIdentifierChild.FourThreadsTraceOnce", kChildFlag), 0u);
  SetEnvironmentVariableW(kLogVariable, nullptr);
  std::vector<std::string> identifiers;
  if (FILE* log = _wfopen(logPath.c_str(), L"r")) {
    char line[64];
    while (std::fgets(line, sizeof line, log)) identifiers.emplace_back(line);
    std::fclose(log);
  }
  DeleteFileW(logPath.c_str());
  return identifiers;
}

TEST(DllIdentifiers, WithoutProviderDistinctAcrossThreadsAndProcesses) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring logPath =
      std::wstring(folder) + L"hollin-ids-" + std::to_wstring(GetCurrentProcessId()) + L".log";
  const std::vector<std::string> first = IdentifiersOfAChild(logPath);
  const std::vector<std::string> second = IdentifiersOfAChild(logPath);

  ASSERT_EQ(first.size(), static_cast<std::size_t>(kThreads));
  ASSERT_EQ(second.size(), static_cast<std::size_t>(kThreads));
  const std::set<std::string> inFirst(first.begin(), first.end());
  EXPECT_EQ(inFirst.size(), first.size()) << "a process repeated an identifier";
  std::set<std::string> inBoth = inFirst;
  inBoth.insert(second.begin(), second.end());
  EXPECT_EQ(inBoth.size(), first.size() + second.size()) << "two processes shared identifiers";
}

}  // namespace
