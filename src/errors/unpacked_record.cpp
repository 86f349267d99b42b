#include "errors/unpacked_record.h"

#include <cstring>

#include "errors/record_storage.h"

namespace Common {
namespace UnpackedRecord {

namespace {

using namespace RecordStorage;

// Address of the value of the first parameter called `name`, just behind its type byte, when
// that byte is `type`; null otherwise.
const unsigned char* FindValue(const ErrorRecord* record, const char* name, unsigned char type) {
  if (name == nullptr) return nullptr;
  const unsigned char* bytes = Bytes(record);
  const std::size_t nameLength = std::strlen(name);
  // The offsets end where the message begins; a name holding a comma can make the list longer.
  const std::size_t count = (LoadU64(record, kMessageField) - kValueOffsets) / 4;
  const char* item = reinterpret_cast<const char*>(bytes + LoadU32(record, kNamesField));
  // With names "a,b" and the message at 60, count is (60 - 52) / 4 = 2; "b" has index 1, so its
  // offset is read at 56.
  for (std::size_t index = 0; *item != '\0' && index < count; ++index) {
    const char* end = std::strchr(item, ',');
    const std::size_t itemLength = end ? static_cast<std::size_t>(end - item) : std::strlen(item);
    if (itemLength == nameLength && std::memcmp(item, name, nameLength) == 0) {
      const unsigned char* value = bytes + LoadU32(record, kValueOffsets + 4 * index);
      // The first match settles the lookup: with another type the answer is null, even if a later
      // parameter shares the name.
      return *value == type ? value + 1 : nullptr;
    }
    if (end == nullptr) break;
    item = end + 1;
  }
  return nullptr;
}

void GetUnpackedMessage(const ErrorRecord* record, WideString& out) {
  out.assign(reinterpret_cast<const WideChar*>(Bytes(record) + LoadU64(record, kMessageField)));
}

std::uint64_t GetUnpackedNumber(const ErrorRecord* record, const char* name) {
  const unsigned char* value = FindValue(record, name, kNumberType);
  std::uint64_t number = 0;
  // Copied because the value may be unaligned; a missing name reads as 0, just like a stored 0.
  if (value != nullptr) std::memcpy(&number, value, sizeof number);
  return number;
}

const char* GetUnpackedNarrow(const ErrorRecord* record, const char* name) {
  return reinterpret_cast<const char*>(FindValue(record, name, kNarrowType));
}

const WideChar* GetUnpackedWide(const ErrorRecord* record, const char* name) {
  const unsigned char* value = FindValue(record, name, kWideType);
  if (value == nullptr) return nullptr;
  const auto offset = static_cast<std::size_t>(value - Bytes(record));
  // A type byte at offset 100 puts the value at 101, so the padding byte is skipped to reach 102.
  return reinterpret_cast<const WideChar*>(value + offset % 2);
}

const char* GetUnpackedNames(const ErrorRecord* record) {
  return reinterpret_cast<const char*>(Bytes(record) + LoadU32(record, kNamesField));
}

}  // namespace

const ErrorKind kKind = {DestroyBytes,      CloneSized,        {GetUnpackedMessage},
                         GetUnpackedNumber, GetUnpackedNarrow, GetUnpackedWide,
                         GetUnpackedNames};

}  // namespace UnpackedRecord
}  // namespace Common
