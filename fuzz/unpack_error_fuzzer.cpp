// Packed errors arrive from the resource library in a 4096-byte buffer. Whatever the bytes,
// unpacking must stay inside them, every record it returns must answer all its getters, and a
// chain that was packed and unpacked must give the same answers and pack to the same bytes
// again.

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

void AppendWide(std::string& out, const Common::WideChar* text) {
  for (; *text; ++text) {
    out += static_cast<char>(*text >> 8);
    out += static_cast<char>(*text & 0xFF);
  }
}

// Everything a record answers, asked through its own table, in one string: two records that
// answer alike give equal strings.
std::string Answers(const Error& error) {
  std::string answers = std::to_string(error.code()) + '\n';
  const Common::WideString message = error.Message();
  Check(message.find(Common::WideChar(0)) == Common::WideString::npos);
  AppendWide(answers, message.c_str());
  const char* names = error.GetNames();
  Check(names != nullptr);
  std::string list = names;
  answers += '\n' + list + '\n';
  list += ",$module,,unknown";
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma - start);
    answers += name + '=' + std::to_string(error.GetNumber(name.c_str()));
    if (const char* narrow = error.GetNarrow(name.c_str())) answers += ":n:" + std::string(narrow);
    if (const Common::WideChar* wide = error.GetWide(name.c_str())) {
      answers += ":w:";
      AppendWide(answers, wide);
    }
    answers += '\n';
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return answers;
}

// The answers of the whole chain, record by record.
std::string ChainAnswers(const Error& error) {
  std::string answers;
  for (Error e = error; !e.IsEmpty(); e = Common::Reason(e)) {
    Check(e.code() != 0);
    answers += Answers(e) + "--\n";
  }
  return answers;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const Error error = Common::UnpackError(data, static_cast<std::uint32_t>(size));
  const std::string answers = ChainAnswers(error);

  const std::string packed = Pack(error);
  const Error unpacked = Unpack(packed);
  Check(ChainAnswers(unpacked) == answers);
  Check(Pack(unpacked) == packed);
  return 0;
}
