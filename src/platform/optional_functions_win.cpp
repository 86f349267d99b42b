// Windows: the optional Windows functions, looked up once in the modules already loaded.

#include "platform/optional_functions_win.h"

#include "core/exported_function_win.h"

namespace Windows {
namespace {
OptionalFunctions processTable{};

template <typename Function>
void LookUp(Function& slot, const char* module, const char* name) {
  // A module absent from the process leaves the slot null: nothing is loaded for it.
  slot = ExportedFunction<Function>(GetModuleHandleA(module), name);
}
}  // namespace

OptionalFunctions LookUpOptionalFunctions() {
  OptionalFunctions table{};
  LookUp(table.SHGetFileInfoW, "shell32", "SHGetFileInfoW");
  LookUp(table.SHGetPathFromIDListW, "shell32", "SHGetPathFromIDListW");
  LookUp(table.Shell_NotifyIconW, "shell32", "Shell_NotifyIconW");
  LookUp(table.VerQueryValueW, "version", "VerQueryValueW");
  LookUp(table.GetFileVersionInfoSizeW, "version", "GetFileVersionInfoSizeW");
  LookUp(table.GetFileVersionInfoW, "version", "GetFileVersionInfoW");
  LookUp(table.Process32FirstW, "kernel32", "Process32FirstW");
  LookUp(table.Process32NextW, "kernel32", "Process32NextW");
  LookUp(table.Module32FirstW, "kernel32", "Module32FirstW");
  LookUp(table.CredWriteW, "advapi32", "CredWriteW");
  LookUp(table.CredReadW, "advapi32", "CredReadW");
  LookUp(table.CredDeleteW, "advapi32", "CredDeleteW");
  LookUp(table.CredFree, "advapi32", "CredFree");
  LookUp(table.CredEnumerateW, "advapi32", "CredEnumerateW");
  LookUp(table.CredMarshalCredentialW, "advapi32", "CredMarshalCredentialW");
  LookUp(table.CredUnmarshalCredentialW, "advapi32", "CredUnmarshalCredentialW");
  LookUp(table.RegDeleteKeyExW, "advapi32", "RegDeleteKeyExW");
  LookUp(table.Wow64DisableWow64FsRedirection, "kernel32", "Wow64DisableWow64FsRedirection");
  LookUp(table.Wow64RevertWow64FsRedirection, "kernel32", "Wow64RevertWow64FsRedirection");
  LookUp(table.GetNativeSystemInfo, "kernel32", "GetNativeSystemInfo");
  return table;
}

void ResolveOptionalFunctions() { processTable = LookUpOptionalFunctions(); }

const OptionalFunctions& Optional() { return processTable; }

}  // namespace Windows
