// Windows: the component directories' key paths as a test sets them.

#include "components/component_key_paths_for_tests_win.h"

#include "components/component_key_paths_win.h"
#include "errors/error.h"

namespace {

// The setters keep two paths and a failure switch in these file-wide variables, and both Windows
// getters go through Read, which checks the switch on every call.
std::wstring globalKeyPath;
std::wstring commonKeyPath;
int releases = 0;
bool failReads = false;

// Hands back a reference to the stored string, not a copy, so a later set or release changes what
// its holder sees.
const std::wstring& Read(const std::wstring& keyPath) {
  if (failReads) throw Common::Error(1, 0x00000001);
  return keyPath;
}

}  // namespace

namespace PlatformTest {

void SetComponentKeyPaths(const std::wstring& global, const std::wstring& common) {
  globalKeyPath = global;
  commonKeyPath = common;
}

void FailComponentKeyPathReads(bool fail) { failReads = fail; }

int ComponentKeyPathReleases() { return releases; }

}  // namespace PlatformTest

namespace Windows {

const Common::WideString& GlobalComponentsKeyPath() { return Read(globalKeyPath); }
const Common::WideString& CommonComponentsKeyPath() { return Read(commonKeyPath); }

// Neither failReads nor the running count is reset here, so both carry over into the next test in
// the same process.
void ReleaseComponentKeyPaths() noexcept {
  ++releases;
  globalKeyPath.clear();
  commonKeyPath.clear();
}

}  // namespace Windows
