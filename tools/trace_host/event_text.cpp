#include "event_text.h"

#include <cstdio>

#include "packed_data.h"
#include "utf.h"

namespace TraceHost {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

std::string PackedJson(const std::vector<unsigned char>& bytes) {
  const PackedData packed = DecodePackedData(bytes);
  std::string json = "{\"size\":" + Number(bytes.size()) +
                     ",\"byteOrderMark\":" + (packed.byteOrderMark ? "true" : "false");
  Hollin::WideString text;
  if (Utf8ToUtf16(packed.text, text)) {
    json += ",\"text\":" + JsonString(text);
  } else {
    json += ",\"hex\":\"" + Hex(bytes.data(), bytes.size()) + "\"";
  }
  if (packed.decoded) {
    json += ",\"Module\":" + Number(packed.module) + ",\"ErrorCode\":" + Number(packed.errorCode);
  }
  return json + "}";
}

std::string PackedSummary(const std::vector<unsigned char>& bytes) {
  const PackedData packed = DecodePackedData(bytes);
  std::string text = Number(bytes.size()) + " bytes";
  if (packed.byteOrderMark) text += ", byte-order mark";
  if (!packed.decoded)
    return text + ", not a PackedObject packet: " + Hex(bytes.data(), bytes.size());
  return text + ", PackedObject Module " + Number(packed.module) + " ErrorCode " +
         Number(packed.errorCode);
}

}  // namespace

std::string UtcDateTime(std::uint64_t seconds) {
  // Days since 1970 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
  const std::int64_t days = static_cast<std::int64_t>(seconds / 86400);
  const unsigned secondOfDay = static_cast<unsigned>(seconds % 86400);
  const std::int64_t z = days + 719468;
  const std::int64_t era = z / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02u:%02u:%02u", static_cast<long long>(year),
                month, day, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
  return text;
}

std::string FormatUuid(const Common::Uuid& uuid) {
  char text[40];
  std::snprintf(text, sizeof text, "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned long>(uuid.data1), static_cast<unsigned>(uuid.data2),
                static_cast<unsigned>(uuid.data3), uuid.data4[0], uuid.data4[1], uuid.data4[2],
                uuid.data4[3], uuid.data4[4], uuid.data4[5], uuid.data4[6], uuid.data4[7]);
  return text;
}

std::string JsonString(const Hollin::WideString& text) {
  std::string out = "\"";
  for (const char c : ToUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + '"';
}

std::string HumanReadable(const JobManagement::JobMessageEvent& event, unsigned long thread) {
  std::string text = "event " + FormatUuid(event.id) + "  level " + Number(event.level) +
                     "  thread " + Number(thread) + "\n";
  text += "  time " + Number(event.timeStamp) + " (" + UtcDateTime(event.timeStamp) + " UTC)\n";
  text += "  data Module " + Number(event.data.Module) + "  ErrorCode " +
          Number(event.data.ErrorCode) + "\n";
  text += "  record version " + Number(event.recordVersion) + "  type group " +
          Number(event.typeGroup) + "  type code " + Number(event.typeCode) + "\n";
  text += "  auxId1 " + Hex(event.auxId1, sizeof event.auxId1) + "  auxId2 " +
          Hex(event.auxId2, sizeof event.auxId2) + "\n";
  text += "  packedData " + PackedSummary(event.packedData) + "\n";
  text += "  properties";
  if (event.properties.empty()) text += " none";
  for (const auto& property : event.properties) {
    text += " " + ToUtf8(FromLatin1(property.first)) + "=" + JsonString(property.second);
  }
  text += "\n  message\n";
  const std::string message = ToUtf8(event.message);
  for (std::size_t start = 0; start < message.size();) {
    std::size_t end = message.find('\n', start);
    if (end == std::string::npos) end = message.size();
    text += "    " + message.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return text;
}

std::string JsonLine(const JobManagement::JobMessageEvent& event, unsigned long thread) {
  std::string json = "{\"thread\":" + Number(thread) + ",\"id\":\"" + FormatUuid(event.id) + "\"";
  json += ",\"recordVersion\":" + Number(event.recordVersion) +
          ",\"typeGroup\":" + Number(event.typeGroup) + ",\"typeCode\":" + Number(event.typeCode) +
          ",\"level\":" + Number(event.level);
  json += ",\"auxId1\":\"" + Hex(event.auxId1, sizeof event.auxId1) + "\"";
  json += ",\"timeStamp\":" + Number(event.timeStamp) + ",\"utc\":\"" +
          UtcDateTime(event.timeStamp) + "\"";
  json += ",\"auxId2\":\"" + Hex(event.auxId2, sizeof event.auxId2) + "\"";
  json += ",\"message\":" + JsonString(event.message);
  json += ",\"packedData\":" + PackedJson(event.packedData);
  json += ",\"properties\":{";
  bool first = true;
  for (const auto& property : event.properties) {
    json += (first ? "" : ",") + JsonString(FromLatin1(property.first)) + ":" +
            JsonString(property.second);
    first = false;
  }
  json += "},\"data\":{\"Module\":" + Number(event.data.Module) +
          ",\"ErrorCode\":" + Number(event.data.ErrorCode) + "}}\n";
  return json;
}

}  // namespace TraceHost
