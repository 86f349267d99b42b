#include "errors/named_parameter_error.h"

#include <cstring>
#include <limits>
#include <string>

#include "errors/record_storage.h"
#include "errors/unpacked_record.h"

namespace Common {

namespace {

using namespace UnpackedRecord;

std::size_t WideBytes(const WideChar* text) {
  return sizeof(WideChar) * (std::char_traits<WideChar>::length(text) + 1);
}

}  // namespace

Error MakeNamedParameterError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                              const char* const* names, const WideChar* const* values,
                              std::size_t count) noexcept {
  // The parts in the unpacked record's order: offsets, message, names list, values.
  if (count > (std::numeric_limits<std::uint32_t>::max() - kValueOffsets) / 4) return Error();
  const std::size_t messageOffset = kValueOffsets + 4 * count;
  const std::size_t namesOffset = messageOffset + WideBytes(message);
  std::size_t namesSize = 1;
  for (std::size_t i = 0; i < count; ++i) namesSize += std::strlen(names[i]) + (i == 0 ? 0 : 1);
  const std::size_t valuesOffset = namesOffset + namesSize + namesSize % 2;
  std::size_t total = valuesOffset;
  for (std::size_t i = 0; i < count; ++i) total += 2 + WideBytes(values[i]);  // type, padding
  if (total > std::numeric_limits<std::uint32_t>::max()) return Error();

  unsigned char* const record = RecordStorage::Allocate(total);
  if (record == nullptr) return Error();
  std::memset(record, 0, total);
  RecordStorage::StoreU32(record, RecordStorage::kSizeOffset, total);
  const std::uint64_t messageField = messageOffset;
  std::memcpy(record + kMessageField, &messageField, sizeof messageField);
  std::memcpy(record + messageOffset, message, WideBytes(message));
  RecordStorage::StoreU32(record, kNamesField, namesOffset);
  std::size_t name = namesOffset;
  std::size_t value = valuesOffset;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) record[name++] = ',';
    const std::size_t nameLength = std::strlen(names[i]);
    std::memcpy(record + name, names[i], nameLength);
    name += nameLength;
    RecordStorage::StoreU32(record, kValueOffsets + 4 * i, value);
    record[value++] = kWideType;
    value += value % 2;  // wide text on an even offset
    std::memcpy(record + value, values[i], WideBytes(values[i]));
    value += WideBytes(values[i]);
  }
  return Error::FromRecord(RecordStorage::PlaceHeader(record, 0, code, &kKind, lineTag));
}

}  // namespace Common
