// Windows: the system's message tables through FormatMessageW, each buffer that the system
// allocates released with LocalFree.

#include "errors/system_error_text.h"

#include "core/non_copyable.h"
#include "core/win32_win.h"

namespace Common {
namespace {

// An HRESULT with this bit set carries an NTSTATUS, whose texts live in ntdll's message table.
constexpr std::uint32_t kNativeStatusBit = 0x10000000;

// One lookup with FORMAT_MESSAGE_ALLOCATE_BUFFER and FORMAT_MESSAGE_IGNORE_INSERTS added to
// `sourceFlags` and no argument list; the buffer lives as long as the lookup.
class SystemMessage : private NonCopyable {
 public:
  SystemMessage(DWORD sourceFlags, HMODULE module, std::uint32_t code, DWORD language) noexcept {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument receives the address of the text.
    length_ =
        FormatMessageW(sourceFlags | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                       module, code, language, reinterpret_cast<wchar_t*>(&text_), 0, nullptr);
    if (length_ == 0) text_ = nullptr;
  }
  ~SystemMessage() {
    if (text_ != nullptr) LocalFree(text_);
  }

  // Null when the system has no text (the lookup returned 0).
  const wchar_t* Text() const noexcept { return text_; }
  // The character count that FormatMessageW returned, without the terminator.
  DWORD Length() const noexcept { return length_; }

 private:
  wchar_t* text_ = nullptr;
  DWORD length_ = 0;
};

}  // namespace

void WindowsErrorMessage(const ErrorRecord* record, WideString& out) {
  out.clear();
  std::uint32_t code = static_cast<std::uint32_t>(record->kind->GetNumber(record, "code"));
  DWORD source = FORMAT_MESSAGE_FROM_SYSTEM;
  HMODULE module = nullptr;
  if ((code & kNativeStatusBit) != 0) {
    code &= ~kNativeStatusBit;
    source |= FORMAT_MESSAGE_FROM_HMODULE;
    module = GetModuleHandleA("NTDLL.DLL");
  }
  const SystemMessage message(source, module, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT));
  if (message.Text() == nullptr) return;
  out.assign(message.Text(), message.Length());
  TrimSystemMessage(out);
}

void AppendWindowsErrorText(std::uint32_t code, WideString& out) {
  if (code == 0) return;
  const SystemMessage message(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
  out += message.Text() != nullptr ? message.Text() : HOLLIN_WIDE("Unknown Win32 error");
}

}  // namespace Common
