// Windows: a module with a manifest of its own, so with an activation context of its own, whose
// delay-load helper runs the controller's hooks: the library it delay-imports from a recorded path
// must be loaded inside that context.

#include "components/delay_load_controller_win.h"
#include "core/win32_win.h"

extern "C" void* DelayContextAtLoad();
extern "C" IMAGE_DOS_HEADER __ImageBase;

// This module's own activation context, as its loader made it from the manifest.
extern "C" __declspec(dllexport) void* DelayHostOwnContext() {
  ACTIVATION_CONTEXT_BASIC_INFORMATION information = {};
  if (!::QueryActCtxW(QUERY_ACTCTX_FLAG_ACTCTX_IS_HMODULE | QUERY_ACTCTX_FLAG_NO_ADDREF,
                      &__ImageBase, nullptr, ActivationContextBasicInformation, &information,
                      sizeof information, nullptr)) {
    return INVALID_HANDLE_VALUE;
  }
  return information.hActCtx;
}

// Records `path` for delay_context.dll and calls into it: the context in force at its load.
extern "C" __declspec(dllexport) void* DelayHostContextOfRecordedLoad(const wchar_t* path) {
  Windows::GetDelayLoadController().SetLibraryPath(L"delay_context.dll", path, nullptr);
  return DelayContextAtLoad();
}

extern "C" __declspec(dllexport) void DelayHostRelease() { Windows::ReleaseDelayLoadController(); }
