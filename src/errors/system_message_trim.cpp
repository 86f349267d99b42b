/*
 * Tidies a text in place: with the CRs gone first, "Denied.\r\n" loses its LF, which brings the
 * full stop to the end and leaves "Denied".
 */
#include "errors/system_message_trim.h"

#include <algorithm>

namespace Common {

void TrimSystemMessage(WideString& text) {
  constexpr WideChar kCarriageReturn = 0x000D;
  constexpr WideChar kLineFeed = 0x000A;
  constexpr WideChar kFullStop = 0x002E;

  text.erase(std::remove(text.begin(), text.end(), kCarriageReturn), text.end());
  if (!text.empty() && text.back() == kLineFeed) text.pop_back();
  if (!text.empty() && text.back() == kFullStop && text.find(kLineFeed) == WideString::npos) {
    text.pop_back();
  }
}

}  // namespace Common
