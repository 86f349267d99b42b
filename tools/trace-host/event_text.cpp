#include "event_text.h"

#include <cstdio>

#include "core/uuid.h"

namespace TraceHost {
namespace {

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Calls `emit` with each code point; unpaired surrogates become U+FFFD.
template <class Emit>
void ForEachCodePoint(const std::wstring& text, Emit emit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = static_cast<std::uint16_t>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      const std::uint32_t low = static_cast<std::uint16_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        emit(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    emit(c);
  }
}

}  // namespace

std::string UtcDateTime(std::uint64_t seconds) {
  // Days since 1970 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
  const std::int64_t days = static_cast<std::int64_t>(seconds / 86400);
  const unsigned secondOfDay = static_cast<unsigned>(seconds % 86400);
  // Counts from 0000-03-01 in eras of 400 years, or 146097 days. Starting the year in March puts
  // the leap day last, so one formula covers the month lengths. For second 0, z is 719468, era 4,
  // dayOfEra 135080, yearOfEra 369, dayOfYear 306 and mp 10, hence day 1 of month 1.
  const std::int64_t z = days + 719468;
  const std::int64_t era = z / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so they add one: 369 + 1600 + 1 =
  // 1970.
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02u:%02u:%02u", static_cast<long long>(year),
                month, day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
  return text;
}

std::string ToUtf8(const std::wstring& text) {
  std::string out;
  ForEachCodePoint(text, [&out](std::uint32_t c) { AppendUtf8(out, c); });
  return out;
}

std::string JsonString(const std::wstring& text) {
  std::string out = "\"";
  ForEachCodePoint(text, [&out](std::uint32_t c) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
          out += escape;
        } else {
          AppendUtf8(out, c);
        }
    }
  });
  out += '"';
  return out;
}

std::string HumanReadable(const JobManagement::JobMessageEvent& event, unsigned long thread) {
  char head[256];
  std::snprintf(head, sizeof head, "%s  level %u  %s UTC  module %u  code %u  packed %llu bytes  thread %lu\n",
                Common::FormatUuid(event.id).c_str(), static_cast<unsigned>(event.level),
                UtcDateTime(event.timeStamp).c_str(), static_cast<unsigned>(event.data.Module),
                static_cast<unsigned>(event.data.ErrorCode), static_cast<unsigned long long>(event.packedData.size()), thread);
  return head + ("    " + ToUtf8(event.message) + "\n");
}

std::string JsonLine(const JobManagement::JobMessageEvent& event, unsigned long thread) {
  char fields[512];
  std::snprintf(fields, sizeof fields,
                "{\"id\":\"%s\",\"level\":%u,\"timeStamp\":%llu,\"utc\":\"%s\",\"module\":%u,"
                "\"code\":%u,\"packedDataSize\":%llu,\"thread\":%lu,\"message\":",
                Common::FormatUuid(event.id).c_str(), static_cast<unsigned>(event.level),
                static_cast<unsigned long long>(event.timeStamp), UtcDateTime(event.timeStamp).c_str(),
                static_cast<unsigned>(event.data.Module), static_cast<unsigned>(event.data.ErrorCode),
                static_cast<unsigned long long>(event.packedData.size()), thread);
  return fields + JsonString(event.message) + "}\n";
}

}  // namespace TraceHost
