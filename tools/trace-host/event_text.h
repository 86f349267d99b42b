#pragma once
// How the demo host shows one event: a few readable lines, or one JSON object per line.

#include <cstdint>
#include <string>

#include "hollin/event.h"

namespace TraceHost {

// "2026-12-22 15:04:05" for whole seconds since 1970-01-01 00:00 UTC.
std::string UtcDateTime(std::uint64_t secondsSince1970);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(const std::wstring& text);

// A JSON string literal (quotes included) of UTF-16 text: UTF-8, with quotation mark, backslash
// and control characters escaped.
std::string JsonString(const std::wstring& text);

std::string HumanReadable(const JobManagement::JobMessageEvent& event, unsigned long thread);
std::string JsonLine(const JobManagement::JobMessageEvent& event, unsigned long thread);

}  // namespace TraceHost
