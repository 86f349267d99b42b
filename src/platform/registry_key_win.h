#pragma once
// Windows: read-only registry access. A RegistryKey names a root key and a registry view; every
// operation opens the subkey it needs, reads, and closes it before it returns. Nothing is cached,
// nothing written, and no operation raises for registry failures. Every call except RegCloseKey
// goes through the process-wide Windows::LayerNT.

#include <cstdint>

#include "core/text.h"
#include "core/win32_win.h"

namespace Windows {

// The constructor's view selector: 0 (and any unknown value) adds no view flag, 1 and 2 ask for
// the 64-bit view, 3 for the 32-bit view, on systems that have views.
using RegistryView = std::uint32_t;

// The view flag for `selector` on a system whose GetVersion() gave `version` in its low 16 bits
// (major version in the low byte, minor in the high byte). Views exist from Windows 5.1 on.
std::uint32_t RegistryViewFlag(RegistryView selector, std::uint16_t version);

// The full subkey path: `basePath` alone when `subkey` is empty, `subkey` alone when `basePath` is
// empty, else both with one backslash between them.
Common::WideString JoinRegistryPath(const Common::WideString& basePath,
                                    const Common::WideString& subkey);

class RegistryKey {
 public:
  // Touches the registry not at all. GetVersion() is asked once per process, on the first key
  // built with selector 1, 2 or 3.
  RegistryKey(HKEY root, RegistryView selector);

  const Common::WideString& BasePath() const { return basePath_; }
  HKEY Root() const { return root_; }
  std::uint32_t ViewFlag() const { return viewFlag_; }

  // Whether the subkey opens with KEY_READ (readOnly) or KEY_ALL_ACCESS and the view flag.
  // `status`, when given, receives the Windows result of the open.
  bool KeyExists(const Common::WideString& subkey, DWORD options, bool readOnly,
                 LSTATUS* status) const;

  // Reads at most `byteCount` bytes of the value into `buffer`; true when the query succeeded.
  // The size and type that the system reports are not passed back.
  bool ReadRawValue(const Common::WideString& subkey, const Common::WideString& valueName,
                    void* buffer, DWORD byteCount, DWORD type) const;

  // The value read as UTF-16 text, whatever its type: its whole characters (an odd last byte is
  // dropped) without one final NUL. `defaultValue` when the key or value is missing, the value
  // is empty, or the read fails.
  Common::WideString ReadString(const Common::WideString& subkey,
                                const Common::WideString& valueName,
                                const Common::WideString& defaultValue) const;

  // As ReadString; a REG_EXPAND_SZ value has its environment references expanded. An expansion
  // that fails keeps the text unexpanded.
  Common::WideString ReadExpandedString(const Common::WideString& subkey,
                                        const Common::WideString& valueName,
                                        const Common::WideString& defaultValue) const;

 private:
  // One query of the value with a key of its own; `byteCount` and `type` receive what the system
  // reports.
  bool QueryValue(const Common::WideString& subkey, const Common::WideString& valueName,
                  void* buffer, DWORD& byteCount, DWORD& type) const;

  // The value's text and its type when it could be read and holds at least one character.
  bool ReadText(const Common::WideString& subkey, const Common::WideString& valueName,
                Common::WideString& text, DWORD& type) const;

  Common::WideString basePath_;
  HKEY root_;
  std::uint32_t viewFlag_;
};

}  // namespace Windows
