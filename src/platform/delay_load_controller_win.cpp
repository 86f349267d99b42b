// Windows: the controller's map, the component directories in the registry, and the one
// process-wide instance whose hooks this module's delay-load helper calls.

#include "platform/delay_load_controller.h"

#include <string>

#include "core/win32.h"
#include "platform/component_key_paths.h"
#include "platform/delay_load_hooks.h"
#include "platform/registry_key.h"

namespace Windows {
namespace {

// Plain static storage: nothing is built before start-up and nothing destroyed at process exit.
DelayLoadControllerImpl* processController = nullptr;
PfnDliHook previousNotifyHook = nullptr;
PfnDliHook previousFailureHook = nullptr;

// The low byte of each character, as the platform's unload routine takes narrow names.
std::string LowBytes(const Common::WideString& text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (const Common::WideChar unit : text) narrow.push_back(static_cast<char>(unit & 0xFF));
  return narrow;
}

}  // namespace

DelayLoadController::~DelayLoadController() = default;

bool DelayLoadControllerImpl::CaseInsensitiveLess::operator()(
    const Common::WideString& left, const Common::WideString& right) const {
  return ::_wcsicmp(left.c_str(), right.c_str()) < 0;
}

bool DelayLoadControllerImpl::LocateComponent(const Common::WideString& name) {
  bool found = false;
  const Common::WideString& globalKeyPath = GlobalComponentsKeyPath();
  if (!globalKeyPath.empty()) found = LookupComponentPath(name, globalKeyPath);
  // Looked up whatever the global directory gave, so that the common directory's path is the
  // one recorded when both name the library.
  const Common::WideString& commonKeyPath = CommonComponentsKeyPath();
  if (!commonKeyPath.empty()) found = LookupComponentPath(name, commonKeyPath) || found;
  return found;
}

void DelayLoadControllerImpl::SetLibraryPath(const Common::WideString& name,
                                             const Common::WideString& path, bool* added) {
  // An existing entry keeps its key, and with it the spelling it was first recorded in.
  const bool inserted = paths_.insert_or_assign(name, path).second;
  if (added) *added = inserted;
}

const Common::WideString* DelayLoadControllerImpl::FindLibraryPath(
    const Common::WideString& name) const {
  const auto entry = paths_.find(name);
  return entry == paths_.end() ? nullptr : &entry->second;
}

void DelayLoadControllerImpl::UnloadLibraries() {
  // With the delay libraries that dlltool makes, __FUnloadDelayLoadedDLL2 links but unloads
  // nothing and returns 0 (they carry no unload table); the call is kept for toolchains whose
  // delay-load helper can.
  for (const auto& entry : paths_) ::__FUnloadDelayLoadedDLL2(LowBytes(entry.first).c_str());
}

bool DelayLoadControllerImpl::LookupComponentPath(const Common::WideString& name,
                                                  const Common::WideString& keyPath) {
  const RegistryKey machine(HKEY_LOCAL_MACHINE, 0);
  if (!machine.KeyExists(keyPath, 0, true, nullptr)) return false;
  const Common::WideString path = machine.ReadExpandedString(keyPath, name, Common::WideString());
  if (path.empty()) return false;
  SetLibraryPath(name, path, nullptr);
  return true;
}

DelayLoadController& GetDelayLoadController() {
  if (!processController) {
    // Raises only when memory is short, and then leaves no controller behind.
    processController = new DelayLoadControllerImpl();
    previousNotifyHook = __pfnDliNotifyHook2;
    previousFailureHook = __pfnDliFailureHook2;
    __pfnDliNotifyHook2 = &DelayLoadNotifyHook;
    __pfnDliFailureHook2 = &DelayLoadFailureHook;
  }
  return *processController;
}

void ReleaseDelayLoadController() noexcept {
  if (!processController) return;
  __pfnDliNotifyHook2 = previousNotifyHook;
  __pfnDliFailureHook2 = previousFailureHook;
  delete processController;
  processController = nullptr;
}

}  // namespace Windows
