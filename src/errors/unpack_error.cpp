// Decoding of packed errors from untrusted bytes. Each entry is scanned twice: once to check it
// and measure its record, once to fill the record, so that every record is one allocation and
// nothing is written before the entry is known to be complete.

#include <emmintrin.h>

#include <cstring>
#include <limits>

#include "core/byte_order.h"
#include "errors/buffer.h"
#include "errors/packed_error.h"
#include "errors/record_storage.h"
#include "errors/unpacked_record.h"
#include "errors/utf8.h"

namespace Common {

namespace {

using namespace UnpackedRecord;

constexpr std::size_t kEntryHeadSize = 12;  // code and line tag

// Position of the first 0x00 at or after `from`, or `length` when there is none. Sixteen bytes
// at a time (both builds are x86-64, which always has SSE2): the C runtime of the Windows build
// searches a byte at a time, and the texts here can be long.
std::size_t FindZero(const unsigned char* bytes, std::size_t from, std::size_t length) {
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = from;
  for (; length - i >= 16; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, zero));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  while (i < length && bytes[i] != 0) ++i;
  return i;
}

struct ParameterView {
  const unsigned char* name;
  std::size_t nameLength;
  unsigned char type;
  const unsigned char* value;
  std::size_t valueLength;  // text bytes without the 0x00, or 8
};

// Walks the entry at `p` (which has at least 12 bytes) and sets `end` past its end-of-parameters
// byte. False when the entry is incomplete or malformed, or when `visitor` refuses a part.
template <typename Visitor>
bool ScanEntry(const unsigned char* bytes, std::size_t length, std::size_t p, std::size_t& end,
               Visitor& visitor) {
  std::size_t q = p + kEntryHeadSize;
  const std::size_t messageEnd = FindZero(bytes, q, length);
  if (messageEnd == length || !visitor.Message(bytes + q, messageEnd - q)) return false;
  q = messageEnd + 1;
  for (;;) {
    if (q == length) return false;
    if (bytes[q] == 0) {
      end = q + 1;
      return true;
    }
    const std::size_t nameEnd = FindZero(bytes, q, length);
    if (nameEnd == length || nameEnd + 1 == length) return false;
    // The record lists its names comma-separated: a comma inside one would pair every later
    // name with the wrong value, so such an entry counts as damage.
    if (std::memchr(bytes + q, ',', nameEnd - q) != nullptr) return false;
    const unsigned char type = bytes[nameEnd + 1];
    const std::size_t value = nameEnd + 2;
    std::size_t valueLength;
    std::size_t next;
    if (type == kNarrowType || type == kWideType) {
      const std::size_t valueEnd = FindZero(bytes, value, length);
      if (valueEnd == length) return false;
      valueLength = valueEnd - value;
      next = valueEnd + 1;
    } else if (type == kNumberType) {
      if (length - value < 8) return false;
      valueLength = 8;
      next = value + 8;
    } else {
      return false;
    }
    if (!visitor.Parameter({bytes + q, nameEnd - q, type, bytes + value, valueLength}))
      return false;
    q = next;
  }
}

// Bytes below 0x80 at the start of `text`, eight at a time.
std::size_t AsciiPrefix(const unsigned char* text, std::size_t length) {
  std::size_t i = 0;
  for (; length - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, sizeof word);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < length && text[i] < 0x80) ++i;
  return i;
}

// Decodes a text without 0x00 bytes: runs of ASCII go to `ascii` whole, the bytes between them
// to DecodeUtf8 (a sequence never holds an ASCII byte, so splitting there changes nothing).
template <typename Ascii, typename Sink>
bool DecodeText(const unsigned char* text, std::size_t length, Ascii&& ascii, Sink&& sink) {
  bool valid = true;
  for (std::size_t i = 0; i < length;) {
    const std::size_t run = AsciiPrefix(text + i, length - i);
    ascii(text + i, run);
    i += run;
    std::size_t end = i;
    while (end < length && text[end] >= 0x80) ++end;
    if (end != i && !DecodeUtf8(text + i, end - i, sink)) valid = false;
    i = end;
  }
  return valid;
}

// Wide units of a UTF-8 text, or false when it is not valid.
bool CountUnits(const unsigned char* text, std::size_t length, std::size_t& units) {
  units = 0;
  return DecodeText(
      text, length, [&units](const unsigned char*, std::size_t run) { units += run; },
      [&units](WideChar) { ++units; });
}

std::size_t DecodeInto(unsigned char* out, const unsigned char* text, std::size_t length) {
  std::size_t written = 0;
  auto store = [&](WideChar unit) {
    std::memcpy(out + written, &unit, sizeof unit);
    written += sizeof unit;
  };
  DecodeText(
      text, length,
      [&](const unsigned char* run, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
          const WideChar unit = run[i];
          std::memcpy(out + written + i * sizeof unit, &unit, sizeof unit);
        }
        written += count * sizeof(WideChar);
      },
      store);
  store(0);
  return written;
}

// First pass: checks the texts and adds up the record's parts.
struct Measure {
  std::size_t messageSize = 0;
  std::size_t count = 0;
  std::size_t namesSize = 1;  // the terminator
  std::size_t valuesSize = 0;

  bool Message(const unsigned char* text, std::size_t length) {
    std::size_t units;
    if (!CountUnits(text, length, units)) return false;
    messageSize = sizeof(WideChar) * (units + 1);
    return true;
  }

  bool Parameter(const ParameterView& parameter) {
    namesSize += parameter.nameLength + (count == 0 ? 0 : 1);
    ++count;
    valuesSize += 1;  // the type byte
    if (parameter.type == kWideType) {
      std::size_t units;
      if (!CountUnits(parameter.value, parameter.valueLength, units)) return false;
      valuesSize += valuesSize % 2 + sizeof(WideChar) * (units + 1);
    } else {
      valuesSize += parameter.valueLength + (parameter.type == kNarrowType ? 1 : 0);
    }
    return true;
  }

  std::size_t MessageOffset() const { return kValueOffsets + 4 * count; }
  std::size_t NamesOffset() const { return MessageOffset() + messageSize; }
  // Even, so that the alignment of wide values follows from their offset within the values.
  std::size_t ValuesOffset() const { return NamesOffset() + namesSize + namesSize % 2; }
  std::size_t Total() const { return ValuesOffset() + valuesSize; }
};

// Second pass: fills a zeroed record measured by `Measure`.
struct Fill {
  unsigned char* record;
  std::size_t message;
  std::size_t names;
  std::size_t values;
  std::size_t index = 0;

  bool Message(const unsigned char* text, std::size_t length) {
    DecodeInto(record + message, text, length);
    return true;
  }

  bool Parameter(const ParameterView& parameter) {
    if (index != 0) record[names++] = ',';
    std::memcpy(record + names, parameter.name, parameter.nameLength);
    names += parameter.nameLength;
    RecordStorage::StoreU32(record, kValueOffsets + 4 * index++, values);
    record[values++] = parameter.type;
    if (parameter.type == kWideType) {
      values += values % 2;
      values += DecodeInto(record + values, parameter.value, parameter.valueLength);
    } else if (parameter.type == kNarrowType) {
      std::memcpy(record + values, parameter.value, parameter.valueLength);
      values += parameter.valueLength + 1;
    } else {
      const std::uint64_t number = LoadLittleEndian(parameter.value, 8);
      std::memcpy(record + values, &number, sizeof number);
      values += sizeof number;
    }
    return true;
  }
};

// The record of the entry at `p`, or null when the entry is incomplete or memory is short.
ErrorRecord* DecodeEntry(const unsigned char* bytes, std::size_t length, std::size_t p,
                         std::size_t& end, std::uint32_t refCount) {
  Measure measure;
  if (!ScanEntry(bytes, length, p, end, measure)) return nullptr;
  const std::size_t total = measure.Total();
  if (total > std::numeric_limits<std::uint32_t>::max()) return nullptr;

  DynamicBuffer buffer;
  if (!buffer.Append(nullptr, total)) return nullptr;
  unsigned char* record = buffer.Data();
  RecordStorage::StoreU32(record, RecordStorage::kSizeOffset, total);
  const std::uint64_t messageOffset = measure.MessageOffset();
  std::memcpy(record + kMessageField, &messageOffset, sizeof messageOffset);
  RecordStorage::StoreU32(record, kNamesField, measure.NamesOffset());

  Fill fill{record, measure.MessageOffset(), measure.NamesOffset(), measure.ValuesOffset()};
  ScanEntry(bytes, length, p, end, fill);  // cannot fail: the same bytes passed the first scan

  const auto code = static_cast<std::uint32_t>(LoadLittleEndian(bytes + p, 4));
  return RecordStorage::PlaceHeader(buffer.Release(), refCount, code, &kKind,
                                    LoadLittleEndian(bytes + p + 4, 8));
}

}  // namespace

Error UnpackError(const unsigned char* bytes, std::uint32_t length32) noexcept {
  const std::size_t length = length32;
  if (length == 0 || bytes == nullptr || bytes[0] != 0x01) return Error();
  ErrorRecord* first = nullptr;
  ErrorRecord* last = nullptr;
  // Fewer than 12 bytes, or a zero code, end the chain: a packed error in a zero-filled buffer
  // ends at the zeros behind it.
  for (std::size_t p = 1; length - p >= kEntryHeadSize;) {
    const auto code = static_cast<std::uint32_t>(LoadLittleEndian(bytes + p, 4));
    if (code == 0) break;
    std::size_t end;
    // Later records are held by the reason link of the one before them.
    ErrorRecord* record = DecodeEntry(bytes, length, p, end, first == nullptr ? 0 : 1);
    if (record == nullptr) break;
    (first == nullptr ? first : last->reason) = record;
    last = record;
    p = end;
  }
  return Error::FromRecord(first);
}

}  // namespace Common
