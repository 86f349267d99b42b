#include "resource_archive/resource_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/zip_fixture.h"

namespace {

using Common::WideString;
using ResourceArchive::ArchiveCache;
using ResourceArchive::ArchivePlacement;
using ResourceArchive::ByteSource;
using ResourceArchive::MemoryByteSource;
using ResourceTest::FixtureArchive;
using ResourceTest::FixtureMember;

// Files by path, for an opener that counts its calls.
std::map<WideString, std::string>& Files() {
  static std::map<WideString, std::string> files;
  return files;
}
int opens = 0;

constexpr std::int32_t kFileNotFound = 2;

std::unique_ptr<ByteSource> OpenFromMemory(const WideString& path, std::int32_t& systemError) {
  ++opens;
  const auto found = Files().find(path);
  systemError = found == Files().end() ? kFileNotFound : 0;
  if (found == Files().end()) return nullptr;
  return std::make_unique<MemoryByteSource>(found->second.data(), found->second.size());
}

const WideString kModule = HOLLIN_WIDE("C:\\plug-in\\module.dll");

class ResourceFiles : public testing::Test {
 protected:
  void SetUp() override {
    opens = 0;
    Files().clear();
    FixtureArchive archive;
    archive.prefix = "MZ module";
    archive.members = {{"greeting.txt", "hello, resource file", true}};
    FixtureMember bad("bad-crc.txt", "some bytes", true);
    bad.crc = 0xBADC0DE;
    archive.members.push_back(bad);
    archive.members.emplace_back("not-a-document.xml", "BXML but not really", false);
    Files()[kModule] = archive.Build();
  }

  ResourceArchive::ArchiveOpening Open() {
    return ResourceArchive::OpenArchive(&OpenFromMemory, kModule, ArchivePlacement::kAppended);
  }

  // The member `name` of the module's archive; null with why in `failure`.
  std::unique_ptr<ResourceArchive::ResourceFile> OpenMember(const char* name) {
    return ResourceArchive::OpenMember(Open(), name, failure);
  }

  Common::Error failure;
};

TEST_F(ResourceFiles, CacheOpensEachArchiveOnceAndRetriesOneThatFailed) {
  ArchiveCache cache(&OpenFromMemory);
  const auto first = cache.Get(kModule, ArchivePlacement::kAppended).archive;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.Get(kModule, ArchivePlacement::kAppended).archive, first);
  EXPECT_EQ(opens, 1);

  const WideString later = HOLLIN_WIDE("C:\\later.dll");
  const ResourceArchive::ArchiveOpening missing = cache.Get(later, ArchivePlacement::kAppended);
  EXPECT_EQ(missing.archive, nullptr);
  EXPECT_EQ(missing.fault, ResourceArchive::ArchiveFault::kFileNotOpened);
  EXPECT_EQ(missing.systemError, kFileNotFound);
  Files()[later] = FixtureArchive{"", false, {{"m", "x", true}}, ""}.Build();
  EXPECT_NE(cache.Get(later, ArchivePlacement::kAppended).archive, nullptr);
  EXPECT_EQ(opens, 3);
}

TEST_F(ResourceFiles, CacheSharedBetweenThreadsOpensTheArchiveOnce) {
  ArchiveCache cache(&OpenFromMemory);
  std::vector<std::shared_ptr<const ResourceArchive::OpenedArchive>> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen)
    threads.emplace_back(
        [&cache, &slot] { slot = cache.Get(kModule, ArchivePlacement::kAppended).archive; });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(opens, 1);
  for (const auto& archive : seen) EXPECT_EQ(archive, seen.front());
  EXPECT_NE(seen.front(), nullptr);
}

TEST_F(ResourceFiles, MemberStaysReadableAfterTheCacheIsGone) {
  auto cache = std::make_unique<ArchiveCache>(&OpenFromMemory);
  auto file = ResourceArchive::OpenMember(cache->Get(kModule, ArchivePlacement::kAppended),
                                          "greeting.txt", failure);
  ASSERT_NE(file, nullptr);
  cache.reset();
  std::string buffer(64, '\0');
  std::uint32_t got = 0;
  EXPECT_TRUE(file->Read(buffer.data(), buffer.size(), got));
  EXPECT_EQ(buffer.substr(0, got), "hello, resource file");
  EXPECT_EQ(file->Size(), 20u);
  EXPECT_TRUE(file->LastError().IsEmpty());
}

// A damaged member opens, but every read and rewind fails with its error, and not a byte of it
// is handed out, however little is asked.
TEST_F(ResourceFiles, DamagedMemberFailsEveryReadWithItsError) {
  auto file = OpenMember("bad-crc.txt");
  ASSERT_NE(file, nullptr);
  for (const std::uint64_t asked : {std::uint64_t{64}, std::uint64_t{4}}) {
    SCOPED_TRACE(asked);
    std::string buffer(64, '\xCC');
    std::uint32_t got = 0xDEADBEEF;
    EXPECT_FALSE(file->Read(buffer.data(), asked, got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(buffer, std::string(64, '\xCC'));
    const Common::Error error = file->LastError();
    EXPECT_EQ(error.code(), 0x00040116u);  // the CRC-32's own fault
    EXPECT_EQ(WideString(error.GetWide("token")), HOLLIN_WIDE("bad-crc.txt"));
    EXPECT_FALSE(file->Rewind());
  }
}

TEST_F(ResourceFiles, RewindStartsAgain) {
  auto file = OpenMember("greeting.txt");
  ASSERT_NE(file, nullptr);
  std::string buffer(64, '\0');
  std::uint32_t got = 0;
  EXPECT_TRUE(file->Read(buffer.data(), buffer.size(), got));
  const std::string whole = buffer.substr(0, got);
  EXPECT_TRUE(file->Rewind());
  EXPECT_TRUE(file->Read(buffer.data(), 4, got));
  EXPECT_EQ(buffer.substr(0, got), whole.substr(0, 4));
}

// What cannot be opened gives no member, and the error says why, named after the member: the
// archive's fault when there is none, else the member's.
TEST_F(ResourceFiles, OnlyReadableMembersOpenAndTheFailureSaysWhy) {
  FixtureMember encrypted("secret.txt", "data", true);
  encrypted.flags = 1;
  FixtureArchive archive;
  archive.prefix = "MZ";
  archive.members = {encrypted};
  Files()[HOLLIN_WIDE("C:\\encrypted.dll")] = archive.Build();
  Files()[HOLLIN_WIDE("C:\\plain.dll")] = "MZ and no archive";
  const struct {
    const char* label;
    WideString path;
    const char* member;
    std::uint32_t code;
    std::uint32_t reasonCode;  // 0: no reason
  } cases[] = {
      {"a member the archive lacks", kModule, "missing.txt", 0x0004010B, 0},
      {"an encrypted member", HOLLIN_WIDE("C:\\encrypted.dll"), "secret.txt", 0x0004010C, 0},
      {"a file without an archive", HOLLIN_WIDE("C:\\plain.dll"), "m.txt", 0x00040101, 0},
      // The system's error as the reason: ERROR_FILE_NOT_FOUND as an HRESULT's code.
      {"a file that cannot be opened", HOLLIN_WIDE("C:\\none.dll"), "m.txt", 0x00040117, 0xFFF0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    failure = Common::Error();
    const ResourceArchive::ArchiveOpening opening =
        ResourceArchive::OpenArchive(&OpenFromMemory, c.path, ArchivePlacement::kAppended);
    EXPECT_EQ(ResourceArchive::OpenMember(opening, c.member, failure), nullptr);
    EXPECT_EQ(failure.code(), c.code);
    EXPECT_EQ(WideString(failure.GetWide("token")),
              WideString(c.member, c.member + std::strlen(c.member)));
    EXPECT_EQ(Common::Reason(failure).code(), c.reasonCode);
  }
}

TEST_F(ResourceFiles, StringsLoadOnlyFromAWholeGoodDocument) {
  // "resource" holding one string "key" = "value".
  const std::string document =
      std::string("BXML\x01\x01\x00\x08resource\x00\x02\x00", 19) +
      std::string("\x01\x06string\x01\x02\x04name\x03key\x01\x05value\x00", 27);
  FixtureArchive archive;
  archive.prefix = "MZ";
  archive.members = {{"resource.xml", document, true}};
  FixtureMember damaged("damaged.xml", document, true);
  damaged.crc = 1;
  archive.members.push_back(damaged);
  // A size claimed far beyond the data must not be taken as the buffer to allocate.
  FixtureMember overstated("overstated.xml", document, true);
  overstated.size = 0xFFFFFFF0;
  archive.members.push_back(overstated);
  Files()[kModule] = archive.Build();

  const auto strings = ResourceArchive::LoadStrings(Open(), "resource.xml");
  ASSERT_NE(strings, nullptr);
  ASSERT_NE(strings->Find("key"), nullptr);
  EXPECT_EQ(*strings->Find("key"), HOLLIN_WIDE("value"));
  EXPECT_EQ(ResourceArchive::LoadStrings(Open(), "damaged.xml"), nullptr);
  EXPECT_EQ(ResourceArchive::LoadStrings(Open(), "overstated.xml"), nullptr);
  EXPECT_EQ(ResourceArchive::LoadStrings(Open(), "missing.xml"), nullptr);
}

TEST_F(ResourceFiles, StringsRefuseAMemberThatIsNoDocument) {
  EXPECT_EQ(ResourceArchive::LoadStrings(Open(), "not-a-document.xml"), nullptr);
  EXPECT_EQ(ResourceArchive::LoadStrings(Open(), "greeting.txt"), nullptr);
}

}  // namespace
