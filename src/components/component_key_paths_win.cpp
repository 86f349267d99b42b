// Windows: the component directories' key paths from the resource library's product strings.

#include "components/component_key_paths_win.h"

#include "resource_binding/bound_strings_win.h"

namespace Windows {
namespace {

// Plain static storage: nothing is built before start-up and nothing destroyed at process exit.
// A null pointer is the mark of a string not read yet.
Common::WideString* globalKeyPath = nullptr;
Common::WideString* commonKeyPath = nullptr;

const Common::WideString& ReadOnce(Common::WideString*& keyPath, const char* stringName) {
  // A read that raises stores nothing, so the next call reads again.
  if (!keyPath) keyPath = new Common::WideString(Resources::GetResourceString(stringName));
  return *keyPath;
}

void Release(Common::WideString*& keyPath) noexcept {
  delete keyPath;
  keyPath = nullptr;
}

}  // namespace

const Common::WideString& GlobalComponentsKeyPath() {
  return ReadOnce(globalKeyPath, "reg_global_components");
}

const Common::WideString& CommonComponentsKeyPath() {
  return ReadOnce(commonKeyPath, "reg_common_components");
}

void ReleaseComponentKeyPaths() noexcept {
  Release(commonKeyPath);
  Release(globalKeyPath);
}

}  // namespace Windows
