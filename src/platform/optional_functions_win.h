#pragma once
// Windows: functions that not every Windows version offers, looked up by name once at start-up in
// the modules already loaded into the process. A null pointer means the function is absent, and the
// feature that needs it is too.

#include "core/win32_win.h"

#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <wincred.h>
#include <winver.h>

namespace Windows {

// The members carry the functions' own names and exact types; they are listed, and resolved, in
// this order.
struct OptionalFunctions {
  decltype(&::SHGetFileInfoW) SHGetFileInfoW;
  decltype(&::SHGetPathFromIDListW) SHGetPathFromIDListW;
  decltype(&::Shell_NotifyIconW) Shell_NotifyIconW;
  decltype(&::VerQueryValueW) VerQueryValueW;
  decltype(&::GetFileVersionInfoSizeW) GetFileVersionInfoSizeW;
  decltype(&::GetFileVersionInfoW) GetFileVersionInfoW;
  decltype(&::Process32FirstW) Process32FirstW;
  decltype(&::Process32NextW) Process32NextW;
  decltype(&::Module32FirstW) Module32FirstW;
  decltype(&::CredWriteW) CredWriteW;
  decltype(&::CredReadW) CredReadW;
  decltype(&::CredDeleteW) CredDeleteW;
  decltype(&::CredFree) CredFree;
  decltype(&::CredEnumerateW) CredEnumerateW;
  decltype(&::CredMarshalCredentialW) CredMarshalCredentialW;
  decltype(&::CredUnmarshalCredentialW) CredUnmarshalCredentialW;
  decltype(&::RegDeleteKeyExW) RegDeleteKeyExW;
  decltype(&::Wow64DisableWow64FsRedirection) Wow64DisableWow64FsRedirection;
  decltype(&::Wow64RevertWow64FsRedirection) Wow64RevertWow64FsRedirection;
  decltype(&::GetNativeSystemInfo) GetNativeSystemInfo;
};

// Looks every function up in "shell32", "version", "kernel32" and "advapi32" as they are loaded
// now. Loads no library: a module that is not in the process leaves its functions null.
OptionalFunctions LookUpOptionalFunctions();

// Fills the process-wide table. The DLL's start-up calls it first, before the Windows operation
// table exists; afterwards the table only is read.
void ResolveOptionalFunctions();

// The process-wide table: all null before ResolveOptionalFunctions().
const OptionalFunctions& Optional();

}  // namespace Windows
