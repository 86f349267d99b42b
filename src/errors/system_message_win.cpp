#include "errors/system_message_win.h"

namespace Common {

SystemMessage::SystemMessage(DWORD sourceFlags, HMODULE module, std::uint32_t code,
                             DWORD language) noexcept {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument receives the address of the text.
  const DWORD length =
      FormatMessageW(sourceFlags | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                     module, code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0) return;
  text_ = buffer;
  length_ = length;
}

SystemMessage::~SystemMessage() {
  if (text_ != nullptr) LocalFree(text_);
}

}  // namespace Common
