// The kinds whose fields follow a size word: plain, narrow and wide message, path, token. One set
// of operations serves them all, driven by a layout kept right behind each kind's table.

#include <cstring>
#include <initializer_list>
#include <limits>

#include "errors/error.h"
#include "errors/module_name.h"
#include "errors/record_storage.h"
#include "errors/text_kinds.h"

namespace Common {

namespace {

using namespace RecordStorage;

enum class FieldType : unsigned char { None, Narrow, Wide, Number };

struct Parameter {
  const char* name;
  FieldType type;
};

// Layout of one kind. Its parameters must stand in the same order as the field values given to
// CreateRecord, because readers find a field by position alone.
struct TextKind {
  ErrorKind operations;  // first, so that a record's kind pointer leads back to its layout
  FieldType message;     // field at 40 when present; parameters follow it
  std::size_t parameterCount;
  Parameter parameters[2];
  const char* names;
};

// Valid only for records whose kind pointer addresses the `operations` of a TextKind; with another
// ErrorKind the cast would read past the table.
const TextKind& LayoutOf(const ErrorRecord* record) {
  return *reinterpret_cast<const TextKind*>(record->kind);
}

// The message, if the kind has one, takes the first slot: "subtoken" (index 1) of
// kTokenSubtokenKind lies at 40 + 8 * (1 + 1) = 56, while "path" (index 0) lies at 40.
std::size_t ParameterOffset(const TextKind& kind, std::size_t index) {
  return kFieldsOffset + 8 * ((kind.message != FieldType::None ? 1 : 0) + index);
}

// The offset of the field of parameter `name` answered by a getter of `type`, or 0.
std::size_t FindParameter(const ErrorRecord* record, const char* name, FieldType type) {
  const TextKind& kind = LayoutOf(record);
  if (name == nullptr) return 0;
  for (std::size_t i = 0; i < kind.parameterCount; ++i) {
    const Parameter& parameter = kind.parameters[i];
    // The type must match too, so that a number stored as "function" is not read as a text. The
    // result 0 can mean not found, since fields start at 40.
    if (parameter.type == type && std::strcmp(parameter.name, name) == 0)
      return ParameterOffset(kind, i);
  }
  return 0;
}

void GetTextMessage(const ErrorRecord* record, WideString& out) {
  out.clear();
  switch (LayoutOf(record).message) {
    case FieldType::Narrow:
      if (const char* text = TextField<char>(record, kFieldsOffset)) AppendLatin1(out, text);
      break;
    case FieldType::Wide:
      if (const WideChar* text = TextField<WideChar>(record, kFieldsOffset)) out.assign(text);
      break;
    default: break;
  }
}

std::uint64_t GetTextNumber(const ErrorRecord* record, const char* name) {
  const std::size_t offset = FindParameter(record, name, FieldType::Number);
  return offset != 0 ? LoadU64(record, offset) : 0;
}

const char* GetTextNarrow(const ErrorRecord* record, const char* name) {
  // Answered before the layout is searched, because no kind lists $module among its parameters.
  if (name != nullptr && std::strcmp(name, kModuleParameter) == 0) return kModuleName;
  const std::size_t offset = FindParameter(record, name, FieldType::Narrow);
  return offset != 0 ? TextField<char>(record, offset) : nullptr;
}

const WideChar* GetTextWide(const ErrorRecord* record, const char* name) {
  const std::size_t offset = FindParameter(record, name, FieldType::Wide);
  return offset != 0 ? TextField<WideChar>(record, offset) : nullptr;
}

const char* GetTextNames(const ErrorRecord* record) { return LayoutOf(record).names; }

// Copied by value into each TextKind below; a record points at that copy, not at this table, so
// that LayoutOf finds the layout behind it.
constexpr ErrorKind kTextOperations = {DestroyBytes,  CloneSized,  {GetTextMessage}, GetTextNumber,
                                       GetTextNarrow, GetTextWide, GetTextNames};

constexpr Parameter kPath = {"path", FieldType::Wide};
constexpr Parameter kToken = {"token", FieldType::Wide};

constexpr TextKind kPlainKind = {kTextOperations, FieldType::None, 0, {}, "$module"};
constexpr TextKind kNarrowMessageKind = {kTextOperations, FieldType::Narrow, 0, {}, "$module"};
constexpr TextKind kWideMessageKind = {kTextOperations, FieldType::Wide, 0, {}, "$module"};
constexpr TextKind kPathKind = {kTextOperations, FieldType::None, 1, {kPath}, "path,$module"};
constexpr TextKind kPathFunctionNameKind = {kTextOperations,
                                            FieldType::None,
                                            2,
                                            {kPath, {"function", FieldType::Narrow}},
                                            "path,function,$module"};
constexpr TextKind kPathFunctionNumberKind = {kTextOperations,
                                              FieldType::None,
                                              2,
                                              {kPath, {"function", FieldType::Number}},
                                              "path,function,$module"};
constexpr TextKind kTokenKind = {kTextOperations, FieldType::Wide, 1, {kToken}, "token,$module"};
constexpr TextKind kTokenSubtokenKind = {kTextOperations,
                                         FieldType::Wide,
                                         2,
                                         {kToken, {"subtoken", FieldType::Narrow}},
                                         "token,subtoken,$module"};

// Plain kind, never destroyed: its count starts at 1 and only handles add to it.
struct PlainRecord {
  ErrorRecord header;
  std::uint32_t size;
  std::uint32_t padding;
};
static_assert(sizeof(PlainRecord) == 40, "plain records are 40 bytes");

// Static storage, so that reporting a lack of memory needs no allocation. DestroyBytes must not
// get this record, since it would delete[] an object that array new did not make.
PlainRecord outOfMemoryRecord = {
    {{1}, kOutOfMemoryCode, nullptr, &kPlainKind.operations, 0}, sizeof(PlainRecord), 0};

// Half-open range of the catalog's texts. While both ends are 0, no address lies inside and every
// text is copied.
std::uintptr_t catalogBegin = 0;
std::uintptr_t catalogEnd = 0;

bool InCatalog(const void* text) {
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  return address >= catalogBegin && address < catalogEnd;
}

// One field of a record being built, in field order.
struct FieldValue {
  FieldType type;
  const void* text;
  std::uint64_t number;
};

FieldValue Narrow(const char* text) { return {FieldType::Narrow, text, 0}; }
FieldValue Wide(const WideChar* text) { return {FieldType::Wide, text, 0}; }
FieldValue Number(std::uint64_t number) { return {FieldType::Number, nullptr, number}; }

// Bytes that `field` adds after the fields: its text with the terminator, unless it is absent
// or referenced in the catalog.
std::size_t CopiedSize(const FieldValue& field) {
  if (field.text == nullptr || InCatalog(field.text)) return 0;
  if (field.type == FieldType::Narrow) return std::strlen(static_cast<const char*>(field.text)) + 1;
  if (field.type == FieldType::Wide)
    return sizeof(WideChar) *
           (std::char_traits<WideChar>::length(static_cast<const WideChar*>(field.text)) + 1);
  return 0;
}

// Header, size word, fields and copied texts in one allocation.
Error CreateRecord(const TextKind& kind, std::uint64_t lineTag, std::uint32_t code,
                   std::initializer_list<FieldValue> fields) noexcept {
  if (code == 0) return Error();
  std::size_t size = kFieldsOffset + 8 * fields.size();
  for (const FieldValue& field : fields) size += CopiedSize(field);
  // The size word has 32 bits, and TextField compares a field with it to tell an offset from an
  // address.
  if (size > std::numeric_limits<std::uint32_t>::max()) return OutOfMemoryError();
  unsigned char* bytes = Allocate(size);
  if (bytes == nullptr) return OutOfMemoryError();

  const auto size32 = static_cast<std::uint32_t>(size);
  const std::uint32_t padding = 0;
  Store(bytes, kSizeOffset, &size32, 4);
  Store(bytes, kSizeOffset + 4, &padding, 4);
  // Copied texts follow the fields without padding. Wide ones stay at even offsets because the
  // narrow text comes last in the kinds that mix both.
  std::size_t textOffset = kFieldsOffset + 8 * fields.size();
  std::size_t fieldOffset = kFieldsOffset;
  // For path "ab" and function "f", neither in the catalog, with 2-byte wide units: 40 + 16 + 6 +
  // 2 = 64 bytes, the path field holding 56 and the function field 62. A null text leaves its
  // field 0, which TextField reads as absent.
  for (const FieldValue& field : fields) {
    std::uint64_t value = field.number;
    if (field.type != FieldType::Number && field.text != nullptr) {
      // Must give the same sizes as the first pass, which fixed the allocation; the caller's texts
      // and the catalog range must therefore not change in between.
      const std::size_t copied = CopiedSize(field);
      if (copied == 0) {
        // Only the address is kept, by clones too, so a catalog text must outlive the records that
        // refer to it.
        value = reinterpret_cast<std::uintptr_t>(field.text);
      } else {
        Store(bytes, textOffset, field.text, copied);
        value = textOffset;
        textOffset += copied;
      }
    }
    Store(bytes, fieldOffset, &value, 8);
    fieldOffset += 8;
  }
  // The header goes in last, at the front of the same bytes; its count is 0 because no handle
  // holds the record yet.
  return Error::FromRecord(PlaceHeader(bytes, 0, code, &kind.operations, lineTag));
}

}  // namespace

Error OutOfMemoryError() noexcept { return Error::FromRecord(&outOfMemoryRecord.header); }

// Affects records built afterwards; existing fields already hold an offset or an address and are
// read without this range.
void SetCatalogTextRange(const void* begin, const void* end) noexcept {
  catalogBegin = reinterpret_cast<std::uintptr_t>(begin);
  catalogEnd = reinterpret_cast<std::uintptr_t>(end);
}

Error MakePlainError(std::uint64_t lineTag, std::uint32_t code) noexcept {
  return CreateRecord(kPlainKind, lineTag, code, {});
}

Error MakeMessageError(std::uint64_t lineTag, std::uint32_t code, const char* message) noexcept {
  return CreateRecord(kNarrowMessageKind, lineTag, code, {Narrow(message)});
}

Error MakeMessageError(std::uint64_t lineTag, std::uint32_t code,
                       const WideChar* message) noexcept {
  return CreateRecord(kWideMessageKind, lineTag, code, {Wide(message)});
}

Error MakePathError(std::uint64_t lineTag, std::uint32_t code, const WideChar* path) noexcept {
  return CreateRecord(kPathKind, lineTag, code, {Wide(path)});
}

Error MakePathError(std::uint64_t lineTag, std::uint32_t code, const WideChar* path,
                    const char* function) noexcept {
  return CreateRecord(kPathFunctionNameKind, lineTag, code, {Wide(path), Narrow(function)});
}

// The number goes into the field itself, so `function` here answers GetNumber alone, while the
// overload with a name answers GetNarrow.
Error MakePathError(std::uint64_t lineTag, std::uint32_t code, const WideChar* path,
                    std::uint64_t function) noexcept {
  return CreateRecord(kPathFunctionNumberKind, lineTag, code, {Wide(path), Number(function)});
}

Error MakeTokenError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                     const WideChar* token) noexcept {
  return CreateRecord(kTokenKind, lineTag, code, {Wide(message), Wide(token)});
}

// The token is taken up to its first zero unit and copied, so the string may change after the
// call.
Error MakeTokenError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                     const WideString& token) noexcept {
  return MakeTokenError(lineTag, code, message, token.c_str());
}

Error MakeTokenError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                     const WideChar* token, const char* subtoken) noexcept {
  return CreateRecord(kTokenSubtokenKind, lineTag, code,
                      {Wide(message), Wide(token), Narrow(subtoken)});
}

Error MakeTokenError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                     const WideString& token, const char* subtoken) noexcept {
  return MakeTokenError(lineTag, code, message, token.c_str(), subtoken);
}

}  // namespace Common
