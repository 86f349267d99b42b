#include "platform/component_key_paths_for_tests.h"

#include "platform/component_key_paths.h"

namespace {

std::wstring globalKeyPath;
std::wstring commonKeyPath;
int releases = 0;

}  // namespace

namespace PlatformTest {

void SetComponentKeyPaths(const std::wstring& global, const std::wstring& common) {
  globalKeyPath = global;
  commonKeyPath = common;
}

int ComponentKeyPathReleases() { return releases; }

}  // namespace PlatformTest

namespace Windows {

const Common::WideString& GlobalComponentsKeyPath() { return globalKeyPath; }
const Common::WideString& CommonComponentsKeyPath() { return commonKeyPath; }

void ReleaseComponentKeyPaths() noexcept {
  ++releases;
  globalKeyPath.clear();
  commonKeyPath.clear();
}

}  // namespace Windows
