// Renders a formatted trace from a parameter array that the input describes, the way a host
// might fill it: any kind, any value bits, null or real names and texts. Every text points to a
// zero-terminated run inside a copy of the input, so the renderer may read nothing else. The
// message must equal a rendering of our own built with the C library's number formatting, and
// each value must render alike on its own.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "hollin/trace.h"
#include "plugin/trace_render.h"

namespace {

using Common::WideChar;
using Common::WideString;
using Hollin::TraceParameter;

constexpr std::uint16_t kNullOffset = 0xFFFF;

std::uint16_t Offset(FuzzSupport::Input& input) {
  return static_cast<std::uint16_t>(input.Bits(2));
}

// The input again, followed by zero units, so that a text starting anywhere in it ends inside
// the copy, for narrow and (at even offsets) for wide reading.
class Texts {
 public:
  Texts(const std::uint8_t* data, std::size_t size) : units_(size / 2 + 2), size_(size) {
    if (size > 0) std::memcpy(units_.data(), data, size);
  }
  const char* Narrow(std::uint16_t offset) const {
    if (offset == kNullOffset) return nullptr;
    return reinterpret_cast<const char*>(units_.data()) + offset % (size_ + 1);
  }
  const WideChar* Wide(std::uint16_t offset) const {
    if (offset == kNullOffset) return nullptr;
    return units_.data() + offset % (size_ / 2 + 1);
  }

 private:
  std::vector<WideChar> units_;
  std::size_t size_;
};

// Each byte becomes the unit of the same number.
void AppendBytes(WideString& out, const char* text) {
  for (; *text; ++text) out.push_back(static_cast<unsigned char>(*text));
}

// printf's %g, with the exponent widened to at least three digits.
void AppendGeneral(WideString& out, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  std::string general = text;
  const std::size_t e = general.find('e');
  if (e != std::string::npos) {
    while (general.size() - (e + 2) < 3) general.insert(e + 2, 1, '0');
  }
  AppendBytes(out, general.c_str());
}

template <class Value>
Value Leading(const TraceParameter& parameter) {
  Value value;
  std::memcpy(&value, &parameter.value, sizeof value);
  return value;
}

WideString ExpectedValue(const TraceParameter& parameter) {
  WideString out;
  char text[32];
  switch (parameter.kind) {
    case 0:
      std::snprintf(text, sizeof text, "%d", Leading<std::int32_t>(parameter));
      AppendBytes(out, text);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%u", Leading<std::uint32_t>(parameter));
      AppendBytes(out, text);
      break;
    case 2:
    case 3: AppendGeneral(out, Leading<double>(parameter)); break;
    case 4:
      if (parameter.value.wide) out = parameter.value.wide;
      break;
    case 5:
      std::snprintf(text, sizeof text, "%lld",
                    static_cast<long long>(Leading<std::int64_t>(parameter)));
      AppendBytes(out, text);
      break;
    case 6:
      std::snprintf(text, sizeof text, "%llu",
                    static_cast<unsigned long long>(Leading<std::uint64_t>(parameter)));
      AppendBytes(out, text);
      break;
    case 7:
      if (parameter.value.narrow) AppendBytes(out, parameter.value.narrow);
      break;
    case 8:
      std::snprintf(text, sizeof text, "%u",
                    static_cast<unsigned>(Leading<unsigned char>(parameter)));
      AppendBytes(out, text);
      break;
    default: break;
  }
  return out;
}

// One record from the input: a name offset, a kind byte (the bytes from 0xF0 on stand for kinds
// far outside the table), and the value: a text offset for the text kinds, raw bits otherwise.
TraceParameter ReadParameter(FuzzSupport::Input& input, const Texts& texts) {
  TraceParameter parameter;
  std::memset(&parameter, 0xA5, sizeof parameter);  // what the renderer must not read
  parameter.name = texts.Narrow(Offset(input));
  const std::uint8_t kind = input.Byte();
  parameter.kind = kind >= 0xF0 ? 0xFFFFFF00u | kind : kind % 12u;
  if (parameter.kind == Hollin::kTraceWideText) {
    parameter.value.wide = texts.Wide(Offset(input));
  } else if (parameter.kind == Hollin::kTraceNarrowText) {
    parameter.value.narrow = texts.Narrow(Offset(input));
  } else {
    const std::uint64_t bits = input.Bits(8);
    std::memcpy(&parameter.value, &bits, sizeof bits);
  }
  return parameter;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const Texts texts(data, size);
  FuzzSupport::Input input(data, size);
  // The first byte is the count asked for, as a signed byte; the second says whether the array
  // pointer is null.
  const std::int32_t asked = static_cast<std::int8_t>(input.Byte());
  const bool nullArray = (input.Byte() & 1) != 0;
  const WideChar* text = texts.Wide(Offset(input) & 0x7FFF);

  std::vector<TraceParameter> parameters;
  while (!input.Empty() && static_cast<std::int32_t>(parameters.size()) < asked)
    parameters.push_back(ReadParameter(input, texts));
  if (parameters.empty()) parameters.push_back(ReadParameter(input, texts));
  const std::int32_t count = asked > 0 ? static_cast<std::int32_t>(parameters.size()) : asked;
  const TraceParameter* array = nullArray ? nullptr : parameters.data();

  WideString expected = text;
  if (array && count != 0) {
    expected += HOLLIN_WIDE("; ");
    for (std::int32_t i = 0; i < count; ++i) {
      if (i > 0) expected += HOLLIN_WIDE(", ");
      if (array[i].name) AppendBytes(expected, array[i].name);
      const WideString value = ExpectedValue(array[i]);
      if (Plugin::RenderTraceValue(array[i]) != value) Fail("value differs");
      expected += HOLLIN_WIDE("=\"") + value + HOLLIN_WIDE("\"");
    }
  }
  if (Plugin::RenderTraceText(text, array, count) != expected) Fail("message differs");
  return 0;
}
