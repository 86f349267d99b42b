// Windows: a registry key of a test's own, removed with everything beneath it.

#include "support/private_registry_key_win.h"

#include <gtest/gtest.h>

#include <winternl.h>

#include "core/exported_function_win.h"

namespace PlatformTest {
namespace {

// Shared by all test processes; the keys beneath it carry the process id.
const wchar_t kParentPath[] = L"Software\\HollinTests";

using NtSetValueKeyFunction = NTSTATUS(NTAPI*)(HANDLE key, PUNICODE_STRING valueName,
                                               ULONG titleIndex, ULONG type, PVOID data,
                                               ULONG dataSize);

// Looked up once and kept. ntdll is loaded in every Windows process for its whole life, so the
// address stays valid and no module reference is needed.
NtSetValueKeyFunction NtSetValueKeyAddress() {
  static const auto address = Windows::ExportedFunction<NtSetValueKeyFunction>(
      ::GetModuleHandleW(L"ntdll.dll"), "NtSetValueKey");
  return address;
}

}  // namespace

Windows::ScopedRegistryKey OpenRegistryKey(HKEY root, const std::wstring& path, REGSAM rights) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, path.c_str(), 0, rights, &key) != ERROR_SUCCESS) return {};
  return Windows::ScopedRegistryKey(key);
}

// With the name "Values" in process 1234 the path ends in "Values-1234". Process ids are reused,
// so an old key of the same name is deleted first to start empty. Creating the key also creates
// the parent when it is absent.
PrivateRegistryKey::PrivateRegistryKey(const std::wstring& name)
    : path(std::wstring(kParentPath) + L"\\" + name + L"-" +
           std::to_wstring(::GetCurrentProcessId())) {
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());  // left over by a crashed run
  HKEY created = nullptr;
  const LSTATUS status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &created, nullptr);
  // A constructor cannot use the ASSERT macros, which return from the function, so the failure is
  // recorded and construction goes on.
  if (status != ERROR_SUCCESS) ADD_FAILURE() << "cannot create the test key, error " << status;
  key.Set(created);
}

PrivateRegistryKey::~PrivateRegistryKey() {
  key.Close();  // before the key itself goes
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kParentPath);  // fails while another test still uses it
}

void SetExactRegistryValue(HKEY key, const std::wstring& valueName, DWORD type, const void* data,
                           DWORD size) {
  UNICODE_STRING name;
  name.Buffer = const_cast<PWSTR>(valueName.c_str());
  // UNICODE_STRING counts bytes, not characters, and leaves out the terminator: a name of four
  // characters has length 8.
  name.Length = static_cast<USHORT>(valueName.size() * sizeof(wchar_t));
  name.MaximumLength = name.Length;
  const NTSTATUS status =
      NtSetValueKeyAddress()(key, &name, 0, type, const_cast<void*>(data), size);
  // ASSERT leaves this function alone; the calling test continues with the failure recorded.
  ASSERT_EQ(status, 0) << "NtSetValueKey";
  DWORD stored = 0;
  // Null type and data pointers ask for the stored size without reading the value.
  ASSERT_EQ(::RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, nullptr, &stored),
            ERROR_SUCCESS);
  ASSERT_EQ(stored, size) << "the value must hold exactly the bytes given";
}

std::wstring PrivateRegistryKey::CreateSubkey(const std::wstring& name) {
  HKEY subkey = nullptr;
  const LSTATUS status = ::RegCreateKeyExW(key.Get(), name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &subkey, nullptr);
  // EXPECT rather than ASSERT, since this function returns a value.
  EXPECT_EQ(status, ERROR_SUCCESS) << "cannot create the subkey";
  const Windows::ScopedRegistryKey created(subkey);  // the test needs the subkey, not the handle
  return name;
}

}  // namespace PlatformTest
