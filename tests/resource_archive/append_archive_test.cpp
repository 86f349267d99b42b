// The append-archive tool as the build runs it, on files in a scratch folder; what it leaves is
// read back with the resource library's own readers and, where installed, with unzip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "resource_archive/byte_source.h"
#include "resource_archive/zip_directory.h"
#include "resource_archive/zip_member_reader.h"
#include "support/zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using ResourceArchive::ArchiveFault;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

int RunCommand(const std::string& command) {
  const int status = std::system((command + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AppendArchiveTool : public testing::Test {
 protected:
  void SetUp() override {
    folder =
        fs::temp_directory_path() / ("append-archive-test-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder / "sub");
    module = folder / "module.dll";
    moduleBytes = "MZ" + ResourceTest::Noise(3000, 5);
    WriteFile(module, moduleBytes);
  }
  void TearDown() override { fs::remove_all(folder); }

  int Append(const std::vector<fs::path>& members) {
    std::string command = std::string(HOLLIN_APPEND_ARCHIVE_TOOL) + " '" + module.string() + "'";
    for (const fs::path& member : members) command += " '" + member.string() + "'";
    return RunCommand(command);
  }

  fs::path folder;
  fs::path module;
  std::string moduleBytes;
};

TEST_F(AppendArchiveTool, MembersReadBackUnderTheirBaseNames) {
  const std::string catalog = ResourceTest::Noise(50000, 9) + std::string(20000, '\0');
  WriteFile(folder / "sub" / "hollin.msg", catalog);
  WriteFile(folder / "resource.xml", "BXML");
  WriteFile(folder / "empty.bin", "");
  ASSERT_EQ(Append({folder / "sub" / "hollin.msg", folder / "resource.xml", folder / "empty.bin"}),
            0);

  const std::string file = ReadFile(module);
  EXPECT_EQ(file.substr(0, moduleBytes.size()), moduleBytes);
  ResourceArchive::MemoryByteSource source(file.data(), file.size());
  ResourceArchive::ZipDirectory directory;
  ASSERT_EQ(directory.Read(source, ResourceArchive::ArchivePlacement::kAppended),
            ArchiveFault::kNone);
  ASSERT_EQ(directory.entries().size(), 3u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"hollin.msg", catalog}, {"resource.xml", "BXML"}, {"empty.bin", ""}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    const ResourceArchive::ZipEntry& entry = directory.entries()[i];
    EXPECT_EQ(entry.name, expected[i].first);
    EXPECT_EQ(entry.method, 8);  // deflated
    EXPECT_EQ(entry.crc, ResourceTest::Crc32(expected[i].second));
    ResourceArchive::MemberLocation location;
    std::int32_t systemError = 0;
    ASSERT_EQ(directory.Locate(source, entry.name, location, systemError), ArchiveFault::kNone);
    ResourceArchive::ZipMemberReader reader(source, location);
    std::string contents(expected[i].second.size() + 1, '\0');
    std::size_t got = 0;
    ASSERT_EQ(reader.Read(contents.data(), contents.size(), got), ArchiveFault::kNone);
    contents.resize(got);
    EXPECT_TRUE(contents == expected[i].second);
  }
  EXPECT_LT(directory.entries()[0].compressedSize, 60000u);  // the zeros were deflated
}

TEST_F(AppendArchiveTool, ResultIsAZipFileForZipTools) {
#ifndef HOLLIN_UNZIP
  GTEST_SKIP() << "unzip is not installed";
#else
  WriteFile(folder / "hollin.msg", ResourceTest::Noise(10000, 2));
  WriteFile(folder / "resource.xml", "product strings");
  ASSERT_EQ(Append({folder / "hollin.msg", folder / "resource.xml"}), 0);
  const std::string unzip = std::string(HOLLIN_UNZIP) + " ";
  EXPECT_EQ(RunCommand(unzip + "-tq '" + module.string() + "' >/dev/null"), 0);
  EXPECT_EQ(RunCommand(unzip + "-p '" + module.string() + "' resource.xml > '" +
                       (folder / "out").string() + "'"),
            0);
  EXPECT_EQ(ReadFile(folder / "out"), "product strings");
#endif
}

TEST_F(AppendArchiveTool, FailuresLeaveTheModuleAsItWas) {
  WriteFile(folder / "a.txt", "a");
  WriteFile(folder / "sub" / "a.txt", "another a");
  struct Case {
    const char* label;
    std::vector<fs::path> members;
  };
  const std::vector<Case> cases = {
      {"two members of one base name", {folder / "a.txt", folder / "sub" / "a.txt"}},
      {"a member that does not exist", {folder / "a.txt", folder / "missing.txt"}},
      {"a folder as member", {folder / "sub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Append(c.members), 1);
    EXPECT_EQ(ReadFile(module), moduleBytes);
  }
  EXPECT_EQ(Append({}), 2);  // usage
  EXPECT_EQ(ReadFile(module), moduleBytes);
  module = folder / "no-module.dll";
  EXPECT_EQ(Append({folder / "a.txt"}), 1);
  EXPECT_FALSE(fs::exists(module));
}

}  // namespace
