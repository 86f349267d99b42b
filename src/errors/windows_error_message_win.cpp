#include "errors/windows_error.h"

#include "errors/system_message_trim.h"
#include "errors/system_message_win.h"

namespace Common {

namespace {

// An HRESULT with this bit set carries an NTSTATUS, whose texts live in ntdll's message table.
constexpr std::uint32_t kNativeStatusBit = 0x10000000;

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

}  // namespace Common
