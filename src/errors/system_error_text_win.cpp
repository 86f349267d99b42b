#include "errors/system_error_text.h"

#include "errors/system_message_win.h"

namespace Common {

WideString WindowsErrorText(std::uint32_t code) {
  if (code == 0) return WideString();
  const SystemMessage message(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
  if (message.Text() == nullptr) return HOLLIN_WIDE("Unknown Win32 error");
  return WideString(message.Text());
}

}  // namespace Common
