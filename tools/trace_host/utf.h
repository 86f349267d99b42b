#pragma once
// Text conversions of trace-host: UTF-16 of the host contract, UTF-8 of its scripts and output,
// and the 8-bit (Latin-1) texts of parameter names and narrow values.

#include <string>

#include "hollin/host.h"

namespace TraceHost {

// UTF-16 to UTF-8, surrogate pairs combined; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(const Hollin::WideString& text);

// Strict UTF-8 to UTF-16: false (and `out` unspecified) for a byte sequence that is not UTF-8.
bool Utf8ToUtf16(const std::string& text, Hollin::WideString& out);

// UTF-8 to UTF-16 for the file names of the command line and for output; a text that is not
// UTF-8 is taken as 8-bit text (FromLatin1).
Hollin::WideString WideFromUtf8(const std::string& text);

// 8-bit text to UTF-16, one code unit per byte.
Hollin::WideString FromLatin1(const std::string& text);

// UTF-16 to 8-bit text, one byte per code unit: false when a unit is above U+00FF.
bool ToLatin1(const Hollin::WideString& text, std::string& out);

}  // namespace TraceHost
