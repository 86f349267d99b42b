// Windows: loading hollin.dll and finding its entry points.

#include "hollin_library_win.h"

#include "console_win.h"
#include "utf.h"
#include "windows_api_win.h"

namespace TraceHost {
namespace {

std::string LibraryBesideExecutable() {
  Hollin::WideString path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
  path.resize(length < path.size() ? length : 0);
  return ToUtf8(path.substr(0, path.find_last_of(L"\\/") + 1) + L"hollin.dll");
}

template <class Function>
Function Export(void* module, const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name)));
}

}  // namespace

void HollinLibrary::Unload() {
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
  module_ = nullptr;
  registerTraces = nullptr;
  unregisterTraces = nullptr;
  setEventHandler = nullptr;
}

HollinLibrary::Status HollinLibrary::Load(const std::string& utf8Path, std::string& problem) {
  Unload();
  path_ = utf8Path.empty() ? LibraryBesideExecutable() : utf8Path;
  module_ = LoadLibraryW(WideFromUtf8(path_).c_str());
  if (!module_) {
    const DWORD error = GetLastError();
    problem = "cannot load " + path_ + ": " + WindowsErrorText(error);
    return Status::CannotLoad;
  }
  registerTraces = Export<Hollin::RegisterTracesFunction>(module_, "RegisterTraces");
  unregisterTraces = Export<Hollin::UnregisterTracesFunction>(module_, "UnregisterTraces");
  setEventHandler = Export<Hollin::SetEventHandlerFunction>(module_, "SetEventHandler");
  const char* missing = !registerTraces     ? "RegisterTraces"
                        : !unregisterTraces ? "UnregisterTraces"
                        : !setEventHandler  ? "SetEventHandler"
                                            : nullptr;
  if (missing) {
    problem = path_ + " lacks the entry point " + missing;
    Unload();
    return Status::MissingExport;
  }
  return Status::Loaded;
}

}  // namespace TraceHost
