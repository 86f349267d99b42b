#pragma once
// Running a build-time tool as the build does, on a source of the test's own.

#include <gtest/gtest.h>

#include <string>

namespace ToolTest {

// The whole file; an unreadable one fails the test and reads as empty.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

// Each test writes its source, and the tool its artefact and messages, to files of its own:
// ctest runs the tests side by side.
class SourceToolTest : public ::testing::Test {
 protected:
  SourceToolTest(std::string tool, const std::string& artefactName);

  // Runs "<tool> <source> <artefact>" with `source` as the source; returns the exit code.
  int Run(const std::string& source);
  void TearDown() override;

  const std::string tool_;
  const std::string sourcePath_;
  const std::string artefactPath_;
  const std::string errorPath_;  // what the tool wrote to its standard error
};

}  // namespace ToolTest
