#pragma once
// How trace-host shows one event: a block of readable lines, or one JSON object on one line.
// Both show every field of the record, the packed payload decoded, and the thread that the
// handler ran on; lines end in LF.

#include <cstdint>
#include <string>

#include "hollin/host.h"

namespace TraceHost {

// "2026-12-22 15:04:05" for whole seconds since 1970-01-01 00:00 UTC.
std::string UtcDateTime(std::uint64_t secondsSince1970);

// "0E3F2A1C-...": the fields in upper-case hexadecimal, data4 split after two bytes.
std::string FormatUuid(const Common::Uuid& uuid);

// A JSON string literal (quotes included) of UTF-16 text: UTF-8, with quotation mark, backslash
// and control characters escaped, an unpaired surrogate as U+FFFD.
std::string JsonString(const Hollin::WideString& text);

std::string HumanReadable(const JobManagement::JobMessageEvent& event, unsigned long thread);
std::string JsonLine(const JobManagement::JobMessageEvent& event, unsigned long thread);

}  // namespace TraceHost
