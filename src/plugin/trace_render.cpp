#include "plugin/trace_render.h"

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Plugin {
namespace {

using Common::AppendLatin1;

template <class Integer>
void AppendInteger(Common::WideString& out, Integer value) {
  // The longest 64-bit values take 20 characters, sign included, so the conversion cannot run out
  // of room and its error code needs no check.
  char digits[24];
  const std::to_chars_result done = std::to_chars(digits, digits + sizeof digits, value);
  AppendLatin1(out, digits, done.ptr);
}

// %g with 6 significant digits, independent of the process's C locale, with the exponent
// written with at least three digits ("1.23457e+006") on every platform.
void AppendGeneral(Common::WideString& out, double value) {
  char digits[48];
  const std::to_chars_result done =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  const char* end = done.ptr;
  const char* exponent = static_cast<const char*>(std::memchr(digits, 'e', end - digits));
  // Values in plain decimal form end here, and so do inf and nan, whose text has no 'e'.
  if (!exponent) {
    AppendLatin1(out, digits, end);
    return;
  }
  AppendLatin1(out, digits, exponent + 2);  // mantissa, 'e' and the sign
  // Pads between sign and digits: 1e-05 is copied as "1e-", gains one '0', then "05", giving
  // 1e-005. An exponent of three digits gains nothing.
  for (auto shown = end - (exponent + 2); shown < 3; ++shown) out.push_back(HOLLIN_WIDE('0'));
  AppendLatin1(out, exponent + 2, end);
}

template <class Value>
Value Read(const Hollin::TraceParameter& parameter) {
  // The host may have filled the value through any member; read the leading bytes as they are.
  Value value;
  std::memcpy(&value, &parameter.value, sizeof value);
  return value;
}

void AppendValue(Common::WideString& out, const Hollin::TraceParameter& parameter) {
  switch (parameter.kind) {
    case Hollin::kTraceInt32: AppendInteger(out, Read<std::int32_t>(parameter)); break;
    case Hollin::kTraceUInt32: AppendInteger(out, Read<std::uint32_t>(parameter)); break;
    case Hollin::kTraceFloat:
    case Hollin::kTraceDouble: AppendGeneral(out, Read<double>(parameter)); break;
    case Hollin::kTraceWideText:
      if (const Common::WideChar* text = Read<const Common::WideChar*>(parameter)) out.append(text);
      break;
    case Hollin::kTraceInt64: AppendInteger(out, Read<std::int64_t>(parameter)); break;
    case Hollin::kTraceUInt64: AppendInteger(out, Read<std::uint64_t>(parameter)); break;
    case Hollin::kTraceNarrowText:
      if (const char* text = Read<const char*>(parameter)) AppendLatin1(out, text);
      break;
    case Hollin::kTraceBoolean:
      AppendInteger(out, static_cast<unsigned>(Read<unsigned char>(parameter)));
      break;
    default: break;
  }
}

// The most units AppendValue writes for `parameter`: exact for texts, the widest case for
// numbers ("-9223372036854775808"; "-1.23457e-308" for a double).
std::size_t MostValueUnits(const Hollin::TraceParameter& parameter) {
  constexpr std::size_t kMostDigits = 20;
  constexpr std::size_t kMostGeneralUnits = 16;
  switch (parameter.kind) {
    case Hollin::kTraceFloat:
    case Hollin::kTraceDouble: return kMostGeneralUnits;
    case Hollin::kTraceWideText: {
      const Common::WideChar* text = Read<const Common::WideChar*>(parameter);
      return text ? std::char_traits<Common::WideChar>::length(text) : 0;
    }
    case Hollin::kTraceNarrowText: {
      const char* text = Read<const char*>(parameter);
      return text ? std::strlen(text) : 0;
    }
    default: return kMostDigits;
  }
}

// The most units RenderTraceText writes, so that the message is allocated once.
std::size_t MostRenderedUnits(std::size_t textUnits, const Hollin::TraceParameter* parameters,
                              std::int32_t count) {
  std::size_t units = textUnits + 2;  // "; "
  for (std::int32_t i = 0; i < count; ++i) {
    units += 5;  // ", ", '=' and the quotes
    if (parameters[i].name) units += std::strlen(parameters[i].name);
    units += MostValueUnits(parameters[i]);
  }
  return units;
}

}  // namespace

Common::WideString RenderTraceValue(const Hollin::TraceParameter& parameter) {
  Common::WideString text;
  AppendValue(text, parameter);
  return text;
}

void RenderTraceText(Common::WideString& out, const Common::WideChar* text,
                     const Hollin::TraceParameter* parameters, std::int32_t count) {
  // As a string made from a null pointer does for the message trace.
  if (text == nullptr) throw std::logic_error("trace text is null");
  const std::size_t textUnits = std::char_traits<Common::WideChar>::length(text);
  if (!parameters || count == 0) {
    out.assign(text, textUnits);
    return;
  }
  out.clear();
  out.reserve(MostRenderedUnits(textUnits, parameters, count));
  out.append(text, textUnits);
  out.append(HOLLIN_WIDE("; "));
  for (std::int32_t i = 0; i < count; ++i) {
    if (i > 0) out.append(HOLLIN_WIDE(", "));
    if (parameters[i].name) AppendLatin1(out, parameters[i].name);
    out.append(HOLLIN_WIDE("=\""));
    AppendValue(out, parameters[i]);
    out.push_back(HOLLIN_WIDE('"'));
  }
}

Common::WideString RenderTraceText(const Common::WideChar* text,
                                   const Hollin::TraceParameter* parameters, std::int32_t count) {
  Common::WideString result;
  RenderTraceText(result, text, parameters, count);
  return result;
}

}  // namespace Plugin
