// Windows: registry keys opened, read and written through the operation table.

#include "platform/registry_key_win.h"

#include <vector>

#include "core/scoped_handle_win.h"
#include "platform/layer_nt_win.h"

namespace Windows {
namespace {

// The low word holds the version numbers that RegistryViewFlag takes apart; the local static keeps
// the first answer for later keys.
std::uint16_t CachedWindowsVersion() {
  static const std::uint16_t version = LOWORD(::GetVersion());
  return version;
}

// The table is missing only when it could not be allocated at start-up; an open then fails as
// it would for lack of memory instead of calling through null.
LSTATUS OpenKey(HKEY root, const Common::WideString& path, DWORD options, REGSAM rights,
                ScopedRegistryKey& key) {
  LayerNT* layer = LayerNTInstance();
  if (!layer) return ERROR_NOT_ENOUGH_MEMORY;
  HKEY opened = nullptr;
  LSTATUS status = layer->RegOpenKeyExW(root, path.c_str(), options, rights, &opened);
  // The key takes ownership only of a handle that was really opened, so a failed open leaves
  // nothing to close.
  if (status == ERROR_SUCCESS) key.Set(opened);
  return status;
}

// The text of `characters` UTF-16 units without one final NUL.
Common::WideString WithoutFinalNul(const Common::WideChar* characters, std::size_t count) {
  // The count is tested first, since an empty range has no last unit to look at. Only one NUL
  // goes: three units "a", NUL, NUL give a text of two units.
  if (count > 0 && characters[count - 1] == 0) --count;
  return Common::WideString(characters, count);
}

}  // namespace

std::uint32_t RegistryViewFlag(RegistryView selector, std::uint16_t version) {
  const unsigned major = version & 0xFF;
  const unsigned minor = version >> 8;
  const bool systemHasViews = major > 5 || (major == 5 && minor >= 1);
  if (!systemHasViews) return 0;
  switch (selector) {
    case 1:
    case 2: return KEY_WOW64_64KEY;
    case 3: return KEY_WOW64_32KEY;
    default: return 0;
  }
}

Common::WideString JoinRegistryPath(const Common::WideString& basePath,
                                    const Common::WideString& subkey) {
  if (subkey.empty()) return basePath;
  if (basePath.empty()) return subkey;
  return basePath + HOLLIN_WIDE("\\") + subkey;
}

RegistryKey::RegistryKey(HKEY root, RegistryView selector)
    : root_(root),
      viewFlag_(selector >= 1 && selector <= 3 ? RegistryViewFlag(selector, CachedWindowsVersion())
                                               : 0) {}

bool RegistryKey::KeyExists(const Common::WideString& subkey, DWORD options, bool readOnly,
                            LSTATUS* status) const {
  const REGSAM rights = (readOnly ? KEY_READ : KEY_ALL_ACCESS) | viewFlag_;
  ScopedRegistryKey key;
  const LSTATUS result = OpenKey(root_, JoinRegistryPath(basePath_, subkey), options, rights, key);
  if (status) *status = result;
  return result == ERROR_SUCCESS;
}

bool RegistryKey::ReadRawValue(const Common::WideString& subkey,
                               const Common::WideString& valueName, void* buffer, DWORD byteCount,
                               DWORD type) const {
  return QueryValue(subkey, valueName, buffer, byteCount, type);
}

bool RegistryKey::QueryValue(const Common::WideString& subkey, const Common::WideString& valueName,
                             void* buffer, DWORD& byteCount, DWORD& type) const {
  ScopedRegistryKey key;
  if (OpenKey(root_, JoinRegistryPath(basePath_, subkey), 0, KEY_READ | viewFlag_, key) !=
      ERROR_SUCCESS)
    return false;
  return LayerNTInstance()->RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type,
                                             static_cast<LPBYTE>(buffer),
                                             &byteCount) == ERROR_SUCCESS;
}

bool RegistryKey::ReadText(const Common::WideString& subkey, const Common::WideString& valueName,
                           Common::WideString& text, DWORD& type) const {
  DWORD size = 0;
  {
    ScopedRegistryKey key;
    if (OpenKey(root_, JoinRegistryPath(basePath_, subkey), 0, KEY_READ | viewFlag_, key) !=
        ERROR_SUCCESS)
      return false;
    if (LayerNTInstance()->RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type, nullptr,
                                            &size) != ERROR_SUCCESS)
      return false;
  }
  if (size / 2 == 0) return false;
  // Room for every byte the system may write, odd last byte included.
  std::vector<Common::WideChar> buffer((std::size_t{size} + 1) / 2, 0);
  DWORD read = size;
  DWORD readType = REG_SZ;
  if (!QueryValue(subkey, valueName, buffer.data(), read, readType)) return false;
  // The value may have shrunk since its size was asked: only what this read wrote counts.
  const std::size_t characters = read / 2;
  if (characters == 0) return false;
  text = WithoutFinalNul(buffer.data(), characters);
  return true;
}

Common::WideString RegistryKey::ReadString(const Common::WideString& subkey,
                                           const Common::WideString& valueName,
                                           const Common::WideString& defaultValue) const {
  Common::WideString text;
  DWORD type = 0;
  return ReadText(subkey, valueName, text, type) ? text : defaultValue;
}

Common::WideString RegistryKey::ReadExpandedString(const Common::WideString& subkey,
                                                   const Common::WideString& valueName,
                                                   const Common::WideString& defaultValue) const {
  Common::WideString text;
  DWORD type = 0;
  if (!ReadText(subkey, valueName, text, type)) return defaultValue;
  if (type != REG_EXPAND_SZ) return text;
  LayerNT* layer = LayerNTInstance();
  // With no buffer the call returns the length needed, terminating NUL included, or 0 on failure.
  // The table needs no check, as ReadText has just read through it.
  DWORD size = layer->ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  std::vector<Common::WideChar> expanded;
  // The environment may change between two calls: when it grew, the expansion did not fit and
  // the call tells the new size; when it shrank, the expansion is shorter than the buffer.
  while (size != 0) {
    expanded.assign(size, 0);
    const DWORD needed = layer->ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (needed == 0) break;
    if (needed <= size) return WithoutFinalNul(expanded.data(), needed);
    // For example, a buffer of 10 units with 14 needed goes round again with 14.
    size = needed;
  }
  // Reached when either call returned 0: the text stays as it was read.
  return text;
}

}  // namespace Windows
