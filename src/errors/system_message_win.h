#pragma once
// One FormatMessageW lookup into a buffer that the system allocates, released with LocalFree
// when the lookup goes out of scope. Windows only.

#include <cstdint>

#include "core/non_copyable.h"
#include "core/win32.h"

namespace Common {

class SystemMessage : private NonCopyable {
 public:
  // Looks `code` up with FORMAT_MESSAGE_ALLOCATE_BUFFER and FORMAT_MESSAGE_IGNORE_INSERTS added
  // to `sourceFlags`; no argument list is passed.
  SystemMessage(DWORD sourceFlags, HMODULE module, std::uint32_t code, DWORD language) noexcept;
  ~SystemMessage();

  // Null when the system has no text (the lookup returned 0).
  const wchar_t* Text() const noexcept { return text_; }
  // The character count that FormatMessageW returned, without the terminator.
  DWORD Length() const noexcept { return length_; }

 private:
  wchar_t* text_ = nullptr;
  DWORD length_ = 0;
};

}  // namespace Common
