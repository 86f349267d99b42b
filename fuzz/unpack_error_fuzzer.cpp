// Packed errors arrive from the resource library in a 4096-byte buffer. Whatever the bytes,
// unpacking must stay inside them, every record it returns must answer all its getters, and a
// chain that was packed and unpacked must pack to the same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors/packed_error.h"

namespace {

using Common::Error;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Touches everything a record exposes, through its own table.
void WalkGetters(const Error& error) {
  Common::WideString message = error.Message();
  Check(message.find(Common::WideChar(0)) == Common::WideString::npos);
  const char* names = error.GetNames();
  Check(names != nullptr);
  std::string list = names;
  list += ",$module,,unknown";
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma - start);
    (void)error.GetNumber(name.c_str());
    if (const char* narrow = error.GetNarrow(name.c_str())) (void)std::strlen(narrow);
    if (const Common::WideChar* wide = error.GetWide(name.c_str()))
      (void)std::char_traits<Common::WideChar>::length(wide);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

std::string Pack(const Error& error) {
  std::uint32_t length = 0;
  unsigned char* bytes = Common::PackError(error, length);
  Check(bytes != nullptr && length >= 1 && bytes[0] == 0x01);
  std::string packed(reinterpret_cast<const char*>(bytes), length);
  delete[] bytes;
  return packed;
}

Error Unpack(const std::string& packed) {
  return Common::UnpackError(reinterpret_cast<const unsigned char*>(packed.data()),
                             static_cast<std::uint32_t>(packed.size()));
}

std::size_t ChainLength(const Error& error) {
  std::size_t length = 0;
  for (Error e = error; !e.IsEmpty(); e = Common::Reason(e)) {
    Check(e.code() != 0);
    ++length;
  }
  return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const Error error = Common::UnpackError(data, static_cast<std::uint32_t>(size));
  for (Error e = error; !e.IsEmpty(); e = Common::Reason(e)) WalkGetters(e);

  const std::string packed = Pack(error);
  const Error unpacked = Unpack(packed);
  Check(ChainLength(unpacked) == ChainLength(error));
  Check(Pack(unpacked) == packed);
  return 0;
}
