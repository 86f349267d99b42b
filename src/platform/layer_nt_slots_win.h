#pragma once
// Windows: the operations of Windows::LayerNT, written once and expanded where they are declared,
// checked and defined. Each row is SLOT(binding, name, result, (parameters), (arguments)); the
// order of the rows is the order of the virtual slots after the destructor and must not change.
//
// binding: IMPORTED  - the function imported from its system library; those of user32, gdi32,
//                      comdlg32 and shell32 through delay-import libraries (delay_imports/),
//                      so that their module is mapped by the first call, not by the load;
//          OPTIONAL  - the address looked up by name at start-up (may be absent);
//          FALLBACK  - looked up at start-up, with a replacement written by hand when absent.

// clang-format off
#define HOLLIN_LAYER_NT_SLOTS(SLOT)                                                                \
  SLOT(IMPORTED, RegisterClassExW, ATOM, (const WNDCLASSEXW* windowClass), (windowClass))         \
  SLOT(IMPORTED, DefWindowProcW, LRESULT,                                                          \
       (HWND window, UINT message, WPARAM wParam, LPARAM lParam), (window, message, wParam, lParam)) \
  SLOT(IMPORTED, GetWindowLongW, LONG, (HWND window, int index), (window, index))                  \
  SLOT(IMPORTED, SetWindowLongW, LONG, (HWND window, int index, LONG value), (window, index, value)) \
  SLOT(IMPORTED, SendMessageW, LRESULT,                                                            \
       (HWND window, UINT message, WPARAM wParam, LPARAM lParam), (window, message, wParam, lParam)) \
  SLOT(IMPORTED, SendNotifyMessageW, BOOL,                                                         \
       (HWND window, UINT message, WPARAM wParam, LPARAM lParam), (window, message, wParam, lParam)) \
  SLOT(IMPORTED, PostMessageW, BOOL,                                                               \
       (HWND window, UINT message, WPARAM wParam, LPARAM lParam), (window, message, wParam, lParam)) \
  SLOT(IMPORTED, CreateDialogIndirectParamW, HWND,                                                 \
       (HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC dialogProc,       \
        LPARAM initParam),                                                                         \
       (instance, dialogTemplate, parent, dialogProc, initParam))                                  \
  SLOT(IMPORTED, PeekMessageW, BOOL,                                                               \
       (LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags),             \
       (message, window, filterMin, filterMax, removeFlags))                                       \
  SLOT(IMPORTED, DispatchMessageW, LRESULT, (const MSG* message), (message))                       \
  SLOT(IMPORTED, RegisterClipboardFormatW, UINT, (LPCWSTR formatName), (formatName))               \
  SLOT(IMPORTED, GetClipboardFormatNameW, int, (UINT format, LPWSTR formatName, int maxCount),     \
       (format, formatName, maxCount))                                                             \
  SLOT(IMPORTED, FindNextFileW, BOOL, (HANDLE find, LPWIN32_FIND_DATAW findData), (find, findData)) \
  SLOT(IMPORTED, FindFirstFileW, HANDLE, (LPCWSTR fileName, LPWIN32_FIND_DATAW findData),          \
       (fileName, findData))                                                                       \
  SLOT(IMPORTED, GetCurrentDirectoryW, DWORD, (DWORD bufferLength, LPWSTR buffer),                 \
       (bufferLength, buffer))                                                                     \
  SLOT(IMPORTED, SetCurrentDirectoryW, BOOL, (LPCWSTR pathName), (pathName))                       \
  SLOT(IMPORTED, CreateFileW, HANDLE,                                                              \
       (LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,                                    \
        LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition, DWORD flags,          \
        HANDLE templateFile),                                                                      \
       (fileName, desiredAccess, shareMode, securityAttributes, creationDisposition, flags,        \
        templateFile))                                                                             \
  SLOT(IMPORTED, AppendMenuW, BOOL, (HMENU menu, UINT flags, UINT_PTR itemId, LPCWSTR newItem),    \
       (menu, flags, itemId, newItem))                                                             \
  SLOT(IMPORTED, ModifyMenuW, BOOL,                                                                \
       (HMENU menu, UINT position, UINT flags, UINT_PTR itemId, LPCWSTR newItem),                  \
       (menu, position, flags, itemId, newItem))                                                   \
  SLOT(IMPORTED, FormatMessageW, DWORD,                                                            \
       (DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,  \
        va_list* arguments),                                                                       \
       (flags, source, messageId, languageId, buffer, size, arguments))                            \
  SLOT(IMPORTED, GetTempPathW, DWORD, (DWORD bufferLength, LPWSTR buffer), (bufferLength, buffer)) \
  SLOT(IMPORTED, GetTempFileNameW, UINT,                                                           \
       (LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName),                       \
       (pathName, prefix, unique, tempFileName))                                                   \
  SLOT(IMPORTED, GetLogicalDriveStringsW, DWORD, (DWORD bufferLength, LPWSTR buffer),              \
       (bufferLength, buffer))                                                                     \
  SLOT(IMPORTED, GetDriveTypeW, UINT, (LPCWSTR rootPathName), (rootPathName))                      \
  SLOT(IMPORTED, GetSystemDirectoryW, UINT, (LPWSTR buffer, UINT size), (buffer, size))            \
  SLOT(IMPORTED, GetWindowsDirectoryW, UINT, (LPWSTR buffer, UINT size), (buffer, size))           \
  SLOT(IMPORTED, GetShortPathNameW, DWORD, (LPCWSTR longPath, LPWSTR shortPath, DWORD bufferLength), \
       (longPath, shortPath, bufferLength))                                                        \
  SLOT(IMPORTED, CreateDirectoryW, BOOL,                                                           \
       (LPCWSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes), (pathName, securityAttributes)) \
  SLOT(IMPORTED, RemoveDirectoryW, BOOL, (LPCWSTR pathName), (pathName))                           \
  SLOT(IMPORTED, GetFileAttributesW, DWORD, (LPCWSTR fileName), (fileName))                        \
  SLOT(IMPORTED, SetFileAttributesW, BOOL, (LPCWSTR fileName, DWORD attributes),                   \
       (fileName, attributes))                                                                     \
  SLOT(IMPORTED, DeleteFileW, BOOL, (LPCWSTR fileName), (fileName))                                \
  SLOT(IMPORTED, CopyFileW, BOOL, (LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists), \
       (existingFileName, newFileName, failIfExists))                                              \
  SLOT(IMPORTED, MoveFileW, BOOL, (LPCWSTR existingFileName, LPCWSTR newFileName),                 \
       (existingFileName, newFileName))                                                            \
  SLOT(IMPORTED, MoveFileExW, BOOL, (LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags),  \
       (existingFileName, newFileName, flags))                                                     \
  SLOT(IMPORTED, GetFullPathNameW, DWORD,                                                          \
       (LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart),                    \
       (fileName, bufferLength, buffer, filePart))                                                 \
  SLOT(IMPORTED, SetWindowTextW, BOOL, (HWND window, LPCWSTR text), (window, text))                \
  SLOT(IMPORTED, OutputDebugStringW, void, (LPCWSTR outputString), (outputString))                 \
  SLOT(IMPORTED, RegOpenKeyExW, LSTATUS,                                                           \
       (HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result),                    \
       (key, subKey, options, desired, result))                                                    \
  SLOT(IMPORTED, RegCreateKeyExW, LSTATUS,                                                         \
       (HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM desired,  \
        const LPSECURITY_ATTRIBUTES securityAttributes, PHKEY result, LPDWORD disposition),        \
       (key, subKey, reserved, keyClass, options, desired, securityAttributes, result, disposition)) \
  SLOT(IMPORTED, RegEnumKeyExW, LSTATUS,                                                           \
       (HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR keyClass,  \
        LPDWORD classLength, PFILETIME lastWriteTime),                                             \
       (key, index, name, nameLength, reserved, keyClass, classLength, lastWriteTime))             \
  SLOT(IMPORTED, RegEnumValueW, LSTATUS,                                                           \
       (HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength, LPDWORD reserved,        \
        LPDWORD type, LPBYTE data, LPDWORD dataSize),                                              \
       (key, index, valueName, valueNameLength, reserved, type, data, dataSize))                   \
  SLOT(IMPORTED, RegDeleteKeyW, LSTATUS, (HKEY key, LPCWSTR subKey), (key, subKey))                \
  SLOT(IMPORTED, RegSetValueExW, LSTATUS,                                                          \
       (HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize), \
       (key, valueName, reserved, type, data, dataSize))                                           \
  SLOT(IMPORTED, RegQueryValueExW, LSTATUS,                                                        \
       (HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize), \
       (key, valueName, reserved, type, data, dataSize))                                           \
  SLOT(IMPORTED, RegDeleteValueW, LSTATUS, (HKEY key, LPCWSTR valueName), (key, valueName))        \
  SLOT(IMPORTED, SystemParametersInfoW, BOOL, (UINT action, UINT uiParam, PVOID pvParam, UINT winIni), \
       (action, uiParam, pvParam, winIni))                                                         \
  SLOT(IMPORTED, CreateFontIndirectW, HFONT, (const LOGFONTW* logFont), (logFont))                 \
  SLOT(IMPORTED, GetTextMetricsW, BOOL, (HDC deviceContext, LPTEXTMETRICW metrics),                \
       (deviceContext, metrics))                                                                   \
  SLOT(IMPORTED, EnumFontFamiliesExW, int,                                                         \
       (HDC deviceContext, LPLOGFONTW logFont, FONTENUMPROCW callback, LPARAM lParam, DWORD flags), \
       (deviceContext, logFont, callback, lParam, flags))                                          \
  SLOT(IMPORTED, ExpandEnvironmentStringsW, DWORD, (LPCWSTR source, LPWSTR destination, DWORD size), \
       (source, destination, size))                                                                \
  SLOT(IMPORTED, GetOpenFileNameW, BOOL, (LPOPENFILENAMEW openFileName), (openFileName))           \
  SLOT(IMPORTED, GetSaveFileNameW, BOOL, (LPOPENFILENAMEW openFileName), (openFileName))           \
  SLOT(IMPORTED, VkKeyScanW, SHORT, (WCHAR character), (character))                                \
  SLOT(IMPORTED, VkKeyScanExW, SHORT, (WCHAR character, HKL keyboardLayout),                       \
       (character, keyboardLayout))                                                                \
  SLOT(IMPORTED, WinHelpW, BOOL, (HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data),    \
       (window, helpFile, command, data))                                                          \
  SLOT(IMPORTED, LoadLibraryW, HMODULE, (LPCWSTR fileName), (fileName))                            \
  SLOT(IMPORTED, LoadLibraryExW, HMODULE, (LPCWSTR fileName, HANDLE file, DWORD flags),            \
       (fileName, file, flags))                                                                    \
  SLOT(IMPORTED, CreateProcessW, BOOL,                                                             \
       (LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,      \
        LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,          \
        LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,                  \
        LPPROCESS_INFORMATION processInformation),                                                 \
       (applicationName, commandLine, processAttributes, threadAttributes, inheritHandles,         \
        creationFlags, environment, currentDirectory, startupInfo, processInformation))            \
  SLOT(IMPORTED, GetStartupInfoW, void, (LPSTARTUPINFOW startupInfo), (startupInfo))               \
  SLOT(IMPORTED, GetUserNameW, BOOL, (LPWSTR buffer, LPDWORD size), (buffer, size))                \
  SLOT(IMPORTED, GetComputerNameW, BOOL, (LPWSTR buffer, LPDWORD size), (buffer, size))            \
  SLOT(IMPORTED, SetComputerNameW, BOOL, (LPCWSTR computerName), (computerName))                   \
  SLOT(IMPORTED, GetModuleFileNameW, DWORD, (HMODULE module, LPWSTR fileName, DWORD size),         \
       (module, fileName, size))                                                                   \
  SLOT(IMPORTED, GetLocaleInfoW, int, (LCID locale, LCTYPE type, LPWSTR data, int size),           \
       (locale, type, data, size))                                                                 \
  SLOT(IMPORTED, GetTimeFormatW, int,                                                              \
       (LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size), \
       (locale, flags, time, format, buffer, size))                                                \
  SLOT(IMPORTED, GetDateFormatW, int,                                                              \
       (LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size), \
       (locale, flags, date, format, buffer, size))                                                \
  SLOT(IMPORTED, GetNumberFormatW, int,                                                            \
       (LCID locale, DWORD flags, LPCWSTR value, const NUMBERFMTW* format, LPWSTR buffer, int size), \
       (locale, flags, value, format, buffer, size))                                               \
  SLOT(IMPORTED, ShellExecuteW, HINSTANCE,                                                         \
       (HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,        \
        INT showCommand),                                                                          \
       (window, operation, file, parameters, directory, showCommand))                              \
  SLOT(IMPORTED, ShellExecuteExW, BOOL, (SHELLEXECUTEINFOW* executeInfo), (executeInfo))           \
  SLOT(OPTIONAL, SHGetFileInfoW, DWORD_PTR,                                                        \
       (LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* fileInfo, UINT fileInfoSize, UINT flags), \
       (path, fileAttributes, fileInfo, fileInfoSize, flags))                                      \
  SLOT(OPTIONAL, SHGetPathFromIDListW, BOOL, (PCIDLIST_ABSOLUTE idList, LPWSTR path),              \
       (idList, path))                                                                             \
  SLOT(OPTIONAL, Shell_NotifyIconW, BOOL, (DWORD message, PNOTIFYICONDATAW data), (message, data)) \
  SLOT(OPTIONAL, Process32FirstW, BOOL, (HANDLE snapshot, LPPROCESSENTRY32W entry),                \
       (snapshot, entry))                                                                          \
  SLOT(OPTIONAL, Process32NextW, BOOL, (HANDLE snapshot, LPPROCESSENTRY32W entry),                 \
       (snapshot, entry))                                                                          \
  SLOT(OPTIONAL, Module32FirstW, BOOL, (HANDLE snapshot, LPMODULEENTRY32W entry),                  \
       (snapshot, entry))                                                                          \
  SLOT(OPTIONAL, GetFileVersionInfoSizeW, DWORD, (LPCWSTR fileName, LPDWORD handle),               \
       (fileName, handle))                                                                         \
  SLOT(OPTIONAL, GetFileVersionInfoW, BOOL,                                                        \
       (LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data),                                \
       (fileName, handle, length, data))                                                           \
  SLOT(OPTIONAL, VerQueryValueW, BOOL,                                                             \
       (LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length),                            \
       (block, subBlock, buffer, length))                                                          \
  SLOT(OPTIONAL, CredWriteW, BOOL, (PCREDENTIALW credential, DWORD flags), (credential, flags))    \
  SLOT(OPTIONAL, CredReadW, BOOL,                                                                  \
       (LPCWSTR targetName, DWORD type, DWORD flags, PCREDENTIALW* credential),                    \
       (targetName, type, flags, credential))                                                      \
  SLOT(OPTIONAL, CredDeleteW, BOOL, (LPCWSTR targetName, DWORD type, DWORD flags),                 \
       (targetName, type, flags))                                                                  \
  SLOT(OPTIONAL, CredFree, void, (PVOID buffer), (buffer))                                         \
  SLOT(OPTIONAL, CredEnumerateW, BOOL,                                                             \
       (LPCWSTR filter, DWORD flags, DWORD* count, PCREDENTIALW** credentials),                    \
       (filter, flags, count, credentials))                                                        \
  SLOT(OPTIONAL, CredMarshalCredentialW, BOOL,                                                     \
       (CRED_MARSHAL_TYPE credType, PVOID credential, LPWSTR* marshaledCredential),                \
       (credType, credential, marshaledCredential))                                                \
  SLOT(OPTIONAL, CredUnmarshalCredentialW, BOOL,                                                   \
       (LPCWSTR marshaledCredential, PCRED_MARSHAL_TYPE credType, PVOID* credential),              \
       (marshaledCredential, credType, credential))                                                \
  SLOT(IMPORTED, WriteConsoleW, BOOL,                                                              \
       (HANDLE console, const VOID* buffer, DWORD charsToWrite, LPDWORD charsWritten,              \
        LPVOID reserved),                                                                          \
       (console, buffer, charsToWrite, charsWritten, reserved))                                    \
  SLOT(IMPORTED, GetEnvironmentVariableW, DWORD, (LPCWSTR name, LPWSTR buffer, DWORD size),        \
       (name, buffer, size))                                                                       \
  SLOT(IMPORTED, SetEnvironmentVariableW, BOOL, (LPCWSTR name, LPCWSTR value), (name, value))      \
  SLOT(FALLBACK, RegDeleteKeyExW, LSTATUS,                                                         \
       (HKEY key, LPCWSTR subKey, REGSAM desired, DWORD reserved), (key, subKey, desired, reserved)) \
  SLOT(FALLBACK, Wow64DisableWow64FsRedirection, BOOL, (PVOID * oldValue), (oldValue))             \
  SLOT(FALLBACK, Wow64RevertWow64FsRedirection, BOOL, (PVOID oldValue), (oldValue))                \
  SLOT(FALLBACK, GetNativeSystemInfo, void, (LPSYSTEM_INFO systemInfo), (systemInfo))
// clang-format on
