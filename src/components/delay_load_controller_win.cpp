// Windows: the controller's map, the component directories in the registry, and the one
// process-wide instance whose hooks this module's delay-load helper calls.

#include "components/delay_load_controller_win.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "components/component_key_paths_win.h"
#include "components/delay_load_hooks_win.h"
#include "platform/registry_key_win.h"

// The linker's symbol at the start of this module's image: its module handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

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

// This module's own activation context, as the platform's isolation-aware calls use it; null
// for a module without a manifest of its own. Asked for without a reference of its own, so there
// is none to release: the context lives as long as the module.
HANDLE OwnActivationContext() {
  ACTIVATION_CONTEXT_BASIC_INFORMATION information = {};
  SIZE_T size = 0;
  if (!::QueryActCtxW(QUERY_ACTCTX_FLAG_ACTCTX_IS_HMODULE | QUERY_ACTCTX_FLAG_NO_ADDREF,
                      &__ImageBase, nullptr, ActivationContextBasicInformation, &information,
                      sizeof information, &size)) {
    return nullptr;
  }
  return information.hActCtx;
}

HMODULE LoadInOwnActivationContext(const Common::WideString& path) {
  const HANDLE context = OwnActivationContext();
  ULONG_PTR cookie = 0;
  const bool activated = context && ::ActivateActCtx(context, &cookie);
  const HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD loadError = ::GetLastError();
  if (activated) ::DeactivateActCtx(0, cookie);
  ::SetLastError(loadError);
  return module;
}

}  // namespace

DelayLoadController::~DelayLoadController() = default;

DelayLoadControllerImpl::~DelayLoadControllerImpl() {
  // In the order loaded, which the vector's own destruction does not promise.
  for (ScopedModule& module : loaded_) module.Close();
}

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

HMODULE DelayLoadControllerImpl::LoadRecordedLibrary(const Common::WideString& name) {
  const Common::WideString* path = FindLibraryPath(name);
  if (!path) return nullptr;
  ScopedModule module(LoadInOwnActivationContext(*path));
  if (!module.IsValid()) return nullptr;
  const HMODULE loaded = module.Get();
  bool kept = true;
  ::AcquireSRWLockExclusive(&loadedLock_);
  if (std::none_of(loaded_.begin(), loaded_.end(),
                   [loaded](const ScopedModule& held) { return held.Get() == loaded; })) {
    try {
      loaded_.push_back(std::move(module));
    } catch (const std::bad_alloc&) {
      kept = false;  // still with `module`, which gives the reference back
    }
  } else {
    // Held already: two threads loaded it at once, and the delay-load helper gives the second
    // reference back itself, so this one is not ours to close.
    module.Take();
  }
  ::ReleaseSRWLockExclusive(&loadedLock_);
  if (!kept) throw std::bad_alloc();
  return loaded;
}

DelayLoadControllerImpl& GetDelayLoadController() {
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
