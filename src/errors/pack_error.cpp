#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "core/byte_order.h"
#include "errors/packed_error.h"
#include "errors/reason_chain.h"
#include "errors/utf8.h"

namespace Common {

namespace {

constexpr unsigned char kVersion = 0x01;
constexpr unsigned char kZero = 0x00;

bool AppendLittleEndian(Buffer& buffer, std::uint64_t value, std::size_t size) {
  unsigned char bytes[8];
  StoreLittleEndian(bytes, value, size);
  return buffer.Append(bytes, size);
}

bool AppendText(Buffer& buffer, const char* text) {
  return buffer.Append(text, std::strlen(text) + 1);
}

// UTF-8 of a wide text and its 0x00, through a small stack block rather than a heap string.
bool AppendUtf8(Buffer& buffer, const WideChar* text) {
  unsigned char block[256];
  std::size_t used = 0;
  for (; *text != 0; ++text) {
    // Room for the longest unit (3 bytes) and the terminator that may follow it.
    if (used > sizeof block - 4) {
      if (!buffer.Append(block, used)) return false;
      used = 0;
    }
    used += EncodeUtf8(*text, block + used);
  }
  block[used++] = kZero;
  return buffer.Append(block, used);
}

bool WriteEntry(Buffer& buffer, const ErrorRecord* record, WideString& message, std::string& name) {
  const ErrorKind& kind = *record->kind;
  if (!AppendLittleEndian(buffer, record->code, 4) ||
      !AppendLittleEndian(buffer, record->lineTag, 8))
    return false;
  ReadErrorMessage(record, message);
  if (!AppendUtf8(buffer, message.c_str())) return false;

  const char* names = kind.GetNames(record);
  for (const char* item = names ? names : ""; *item != '\0';) {
    const char* comma = std::strchr(item, ',');
    const std::size_t length = comma ? static_cast<std::size_t>(comma - item) : std::strlen(item);
    if (length != 0) {
      name.assign(item, length);
      if (!AppendText(buffer, name.c_str())) return false;
      // Narrow first, then wide, then number: the first getter that answers gives the type.
      bool appended;
      if (const char* narrow = kind.GetNarrow(record, name.c_str())) {
        appended = buffer.Append("A", 1) && AppendText(buffer, narrow);
      } else if (const WideChar* wide = kind.GetWide(record, name.c_str())) {
        appended = buffer.Append("W", 1) && AppendUtf8(buffer, wide);
      } else {
        appended = buffer.Append("N", 1) &&
                   AppendLittleEndian(buffer, kind.GetNumber(record, name.c_str()), 8);
      }
      if (!appended) return false;
    }
    if (comma == nullptr) break;
    item = comma + 1;
  }
  return buffer.Append(&kZero, 1);
}

}  // namespace

bool WriteErrorBytes(Buffer& buffer, const ErrorRecord* record) {
  if (!buffer.Append(&kVersion, 1)) return false;
  try {
    WideString message;
    std::string name;
    // Every record of the chain, whatever its code, and of a host's looping chain each once.
    const auto next = [](const ErrorRecord* r) -> const ErrorRecord* { return r->reason; };
    const std::size_t entries = record != nullptr ? DistinctRecords(record, next) : 0;
    for (std::size_t i = 0; i < entries; ++i, record = record->reason)
      if (!WriteEntry(buffer, record, message, name)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

unsigned char* PackError(const Error& error, std::uint32_t& length) {
  DynamicBuffer buffer;
  if (!WriteErrorBytes(buffer, error.Record()) ||
      buffer.Size() > std::numeric_limits<std::uint32_t>::max()) {
    length = 0;
    return nullptr;
  }
  length = static_cast<std::uint32_t>(buffer.Size());
  return buffer.Release();
}

}  // namespace Common
