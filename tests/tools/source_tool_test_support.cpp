/*
 * Writes a test's source to a temporary file, runs the tool on it through the shell and leaves the
 * artefact and error output for the test to read until TearDown deletes them.
 */
#include "tools/source_tool_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace ToolTest {
namespace {

// Needs a running test, since current_test_info() is null otherwise; the process id separates
// concurrent runs.
std::string TestFilePrefix() {
  return ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         "_" + std::to_string(getpid());
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

SourceToolTest::SourceToolTest(std::string tool, const std::string& artefactName)
    : tool_(std::move(tool)),
      sourcePath_(TestFilePrefix() + "_source.txt"),
      artefactPath_(TestFilePrefix() + "_" + artefactName),
      errorPath_(TestFilePrefix() + "_errors.txt") {}

int SourceToolTest::Run(const std::string& source) {
  {
    // The inner scope closes the stream, so the source is on disk before the tool opens it.
    std::ofstream out(sourcePath_, std::ios::binary | std::ios::trunc);
    out << source;
    EXPECT_TRUE(out.good()) << sourcePath_;
  }
  std::remove(artefactPath_.c_str());
  const std::string command = "\"" + tool_ + "\" \"" + sourcePath_ + "\" \"" + artefactPath_ +
                              "\" 2>\"" + errorPath_ + "\"";
  const int status = std::system(command.c_str());
  // -1 marks a command that did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SourceToolTest::TearDown() {
  for (const std::string* path : {&sourcePath_, &artefactPath_, &errorPath_}) {
    std::remove(path->c_str());
  }
}

}  // namespace ToolTest
