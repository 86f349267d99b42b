// Windows: the delay-load notification and failure hooks over the process-wide controller.

#include "components/delay_load_hooks_win.h"

#include <cstdint>

#include "components/delay_load_controller_win.h"
#include "errors/error.h"

namespace Windows {
namespace {

constexpr std::uint32_t kLibraryNotLoaded = 0x00140FA1;
constexpr std::uint32_t kFunctionNameNotFound = 0x00140FA2;
constexpr std::uint32_t kFunctionNumberNotFound = 0x00140FA3;

// One fixed line tag per place that makes an error.
constexpr std::uint64_t kTagLibraryNotLoaded = 0x444C4F44'00000001;
constexpr std::uint64_t kTagFunctionNameNotFound = 0x444C4F44'00000002;
constexpr std::uint64_t kTagFunctionNumberNotFound = 0x444C4F44'00000003;

// The library's name as imported, widened byte by byte; empty without a record or a name.
Common::WideString ImportedLibraryName(const DelayLoadInfo* info) {
  Common::WideString name;
  if (info && info->szDll) Common::AppendLatin1(name, info->szDll);
  return name;
}

[[noreturn]] void RaiseWithReason(Common::Error error, const DelayLoadInfo* info) {
  Common::SetWindowsReason(error, info ? static_cast<std::int32_t>(info->dwLastError) : 0);
  throw error;
}

}  // namespace

FARPROC WINAPI DelayLoadNotifyHook(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary) return nullptr;
  return reinterpret_cast<FARPROC>(
      GetDelayLoadController().LoadRecordedLibrary(ImportedLibraryName(info)));
}

FARPROC WINAPI DelayLoadFailureHook(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliFailLoadLib && notification != dliFailGetProc) return nullptr;
  const Common::WideString name = ImportedLibraryName(info);
  const Common::WideString* recorded = GetDelayLoadController().FindLibraryPath(name);
  const Common::WideChar* path = recorded ? recorded->c_str() : name.c_str();

  if (notification == dliFailLoadLib)
    RaiseWithReason(Common::MakePathError(kTagLibraryNotLoaded, kLibraryNotLoaded, path), info);
  if (info && !info->dlp.fImportByName) {
    RaiseWithReason(Common::MakePathError(kTagFunctionNumberNotFound, kFunctionNumberNotFound, path,
                                          std::uint64_t{info->dlp.dwOrdinal}),
                    info);
  }
  const char* function = info && info->dlp.szProcName ? info->dlp.szProcName : "";
  RaiseWithReason(
      Common::MakePathError(kTagFunctionNameNotFound, kFunctionNameNotFound, path, function), info);
}

}  // namespace Windows
