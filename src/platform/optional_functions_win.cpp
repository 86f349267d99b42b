// Windows: the optional Windows functions, looked up once in the modules already loaded.

#include "platform/optional_functions_win.h"

#include "core/exported_function_win.h"
#include "platform/loaded_modules_win.h"

namespace Windows {
namespace {
OptionalFunctions processTable{};

// The modules the functions come from, each looked up once. kernel32 and advapi32 are in every
// process that loads this library; shell32 and version usually are not.
enum Module { kShell32, kVersion, kKernel32, kAdvapi32, kModuleCount };
const wchar_t* const kModuleNames[kModuleCount] = {L"shell32.dll", L"version.dll", L"kernel32.dll",
                                                   L"advapi32.dll"};

template <typename Function>
void LookUp(Function& slot, HMODULE module, const char* name) {
  // A module absent from the process leaves the slot null: nothing is loaded for it.
  slot = ExportedFunction<Function>(module, name);
}
}  // namespace

OptionalFunctions LookUpOptionalFunctions() {
  HMODULE modules[kModuleCount];
  FindLoadedModules(kModuleNames, kModuleCount, modules);
  const HMODULE shell32 = modules[kShell32];
  const HMODULE version = modules[kVersion];
  const HMODULE kernel32 = modules[kKernel32];
  const HMODULE advapi32 = modules[kAdvapi32];
  OptionalFunctions table{};
  LookUp(table.SHGetFileInfoW, shell32, "SHGetFileInfoW");
  LookUp(table.SHGetPathFromIDListW, shell32, "SHGetPathFromIDListW");
  LookUp(table.Shell_NotifyIconW, shell32, "Shell_NotifyIconW");
  LookUp(table.VerQueryValueW, version, "VerQueryValueW");
  LookUp(table.GetFileVersionInfoSizeW, version, "GetFileVersionInfoSizeW");
  LookUp(table.GetFileVersionInfoW, version, "GetFileVersionInfoW");
  LookUp(table.Process32FirstW, kernel32, "Process32FirstW");
  LookUp(table.Process32NextW, kernel32, "Process32NextW");
  LookUp(table.Module32FirstW, kernel32, "Module32FirstW");
  LookUp(table.CredWriteW, advapi32, "CredWriteW");
  LookUp(table.CredReadW, advapi32, "CredReadW");
  LookUp(table.CredDeleteW, advapi32, "CredDeleteW");
  LookUp(table.CredFree, advapi32, "CredFree");
  LookUp(table.CredEnumerateW, advapi32, "CredEnumerateW");
  LookUp(table.CredMarshalCredentialW, advapi32, "CredMarshalCredentialW");
  LookUp(table.CredUnmarshalCredentialW, advapi32, "CredUnmarshalCredentialW");
  LookUp(table.RegDeleteKeyExW, advapi32, "RegDeleteKeyExW");
  LookUp(table.Wow64DisableWow64FsRedirection, kernel32, "Wow64DisableWow64FsRedirection");
  LookUp(table.Wow64RevertWow64FsRedirection, kernel32, "Wow64RevertWow64FsRedirection");
  LookUp(table.GetNativeSystemInfo, kernel32, "GetNativeSystemInfo");
  return table;
}

// Assigned in place, so references that Optional() returned earlier see the new contents.
void ResolveOptionalFunctions() { processTable = LookUpOptionalFunctions(); }

const OptionalFunctions& Optional() { return processTable; }

}  // namespace Windows
