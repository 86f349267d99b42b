// UTF-8 from outside: decoding stays within the given bytes, valid input comes back unchanged
// through the encoder, and every decoded text survives a round trip.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors/utf8.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const std::size_t terminated = strnlen(text, size);

  Common::WideString wide;
  const bool valid = Common::Utf8ToWide(wide, text, size);
  Check(wide.size() <= terminated);
  Check(wide.find(Common::WideChar(0)) == Common::WideString::npos);

  std::string narrow;
  Common::WideToUtf8(narrow, wide.c_str(), static_cast<std::size_t>(-1));
  if (valid)
    Check(narrow == std::string(text, terminated));
  else
    Check(wide.find(Common::WideChar('?')) != Common::WideString::npos);

  Common::WideString again;
  Check(Common::Utf8ToWide(again, narrow.c_str(), static_cast<std::size_t>(-1)));
  Check(again == wide);

  // The same bytes read as wide units, stopped by maxCount rather than a terminator.
  Common::WideString units(size / 2, Common::WideChar(0));
  if (!units.empty()) std::memcpy(&units[0], data, units.size() * 2);
  const std::size_t unitCount = std::char_traits<Common::WideChar>::length(units.c_str());
  Common::WideToUtf8(narrow, units.data(), unitCount);
  Check(Common::Utf8ToWide(again, narrow.c_str(), static_cast<std::size_t>(-1)));
  Check(again == units.substr(0, unitCount));
  return 0;
}
