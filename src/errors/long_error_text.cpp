#include "errors/long_error_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "errors/catalog.h"
#include "errors/chunked_text.h"
#include "errors/reason_chain.h"
#include "errors/system_error_text.h"

namespace Common {
namespace {

constexpr std::size_t kSeparatorLength = 20;
constexpr WideChar kLineBreak = 0x000A;
constexpr char kCodeParameter[] = "code";

// Plain static storage: made by the start-up, so no constructor or destructor of its own runs.
alignas(WideString) unsigned char separatorStorage[sizeof(WideString)];
const WideString* separator = nullptr;

void AppendCaption(ChunkedText& out, CatalogEntry caption) {
  if (const WideChar* text = CatalogText(caption))
    out.Append(text, std::char_traits<WideChar>::length(text));
}

template <typename Number>
void AppendNumber(ChunkedText& out, Number value, int base = 10) {
  char digits[24];  // 20 decimal digits of the largest 64-bit value, 16 hexadecimal ones
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, base);
  out.AppendLatin1(digits, end.ptr);
}

WideString MessageOf(const ErrorRecord* record) {
  WideString message;
  if (record == nullptr) return message;
  ReadErrorMessage(record, message);
  if (message.empty() && record->code == kWindowsErrorCode) {
    message = WindowsErrorText(
        static_cast<std::uint32_t>(record->kind->GetNumber(record, kCodeParameter)));
  }
  return message;
}

// The message into `out` by way of `scratch`, the string the record's GetMessage (or the system
// text) is written into, shared by the whole chain so that its buffer is allocated once.
void AppendMessage(ChunkedText& out, const ErrorRecord* record, WideString& scratch) {
  scratch.clear();
  ReadErrorMessage(record, scratch);
  if (scratch.empty() && record->code == kWindowsErrorCode) {
    AppendWindowsErrorText(
        static_cast<std::uint32_t>(record->kind->GetNumber(record, kCodeParameter)), scratch);
  }
  out.Append(scratch);
}

// Wide first, and only a non-empty one; then narrow, but only when there was no wide text at
// all; in every other case the number, so a name that no getter knows shows as 0.
void AppendValue(ChunkedText& out, const ErrorRecord* record, const char* name) {
  const ErrorKind& kind = *record->kind;
  const WideChar* wide = kind.GetWide(record, name);
  if (wide != nullptr && *wide != 0) {
    out.Append(wide, std::char_traits<WideChar>::length(wide));
    return;
  }
  if (wide == nullptr) {
    if (const char* narrow = kind.GetNarrow(record, name)) {
      out.AppendLatin1(narrow);
      return;
    }
  }
  AppendNumber(out, kind.GetNumber(record, name));
}

// The names are cut at each comma: a trailing comma adds nothing, a leading one (or two commas
// in a row) a parameter with an empty name. No names text at all: no line.
void AppendParameterLine(ChunkedText& out, const ErrorRecord* record) {
  const char* names = record->kind->GetNames(record);
  if (names == nullptr) return;
  AppendCaption(out, CatalogEntry::kParametersCaption);
  const char* prefix = " ";
  std::string name;
  while (*names != '\0') {
    const char* comma = std::strchr(names, ',');
    const char* end = comma != nullptr ? comma : names + std::strlen(names);
    name.assign(names, end);
    out.AppendLatin1(prefix);
    out.AppendLatin1(name.data(), name.data() + name.size());
    out.AppendLatin1(" : ");
    AppendValue(out, record, name.c_str());
    prefix = ", ";
    names = comma != nullptr ? comma + 1 : end;
  }
  out.Append(kLineBreak);
}

void AppendBlock(ChunkedText& out, const ErrorRecord* record, const WideString& separatorLine,
                 WideString& scratch) {
  out.Append(separatorLine);
  out.Append(kLineBreak);
  AppendCaption(out, CatalogEntry::kCodeCaption);
  AppendNumber(out, record->code & 0xFFFF);
  out.Append(kLineBreak);
  AppendCaption(out, CatalogEntry::kModuleCaption);
  AppendNumber(out, record->code >> 16);
  out.Append(kLineBreak);
  AppendCaption(out, CatalogEntry::kLineInfoCaption);
  AppendNumber(out, record->lineTag, 16);
  out.Append(kLineBreak);
  AppendParameterLine(out, record);
  AppendCaption(out, CatalogEntry::kMessageCaption);
  AppendMessage(out, record, scratch);
  out.Append(kLineBreak);
}

// The next record the walk shows, or null where the chain ends.
const ErrorRecord* NextShown(const ErrorRecord* record) {
  const ErrorRecord* next = record->reason;
  return next != nullptr && next->code != 0 ? next : nullptr;
}

// Into `out`, replacing its contents; `scratch` is the string that each record's GetMessage
// writes into, shared by the whole chain so that its buffer is allocated once.
void LongText(const Error& error, const WideString& separatorLine, WideString& out,
              WideString& scratch) {
  out.clear();
  const ErrorRecord* const record = error.Record();
  if (record == nullptr) return;
  if (record->code == 0) {
    record->kind->GetMessage(record, out);
    return;
  }
  const std::size_t shown = DistinctRecords(record, NextShown);
  // The records' texts are known only as they are asked, each once: the text is gathered in
  // blocks and handed on at its exact length.
  ChunkedText text;
  AppendMessage(text, record, scratch);
  text.Append(kLineBreak);
  AppendCaption(text, CatalogEntry::kDetailsHeading);
  text.Append(kLineBreak);
  const ErrorRecord* current = record;
  for (std::size_t left = shown; left > 0; --left) {
    AppendBlock(text, current, separatorLine, scratch);
    current = current->reason;
  }
  text.Append(separatorLine);
  text.CopyTo(out);
}

}  // namespace

WideString ErrorMessageText(const Error& error) { return MessageOf(error.Record()); }

WideString BuildLongErrorText(const Error& error) {
  WideString text;
  WideString scratch;
  LongText(error, *separator, text, scratch);
  return text;
}

void BuildLongErrorText(const Error& error, WideString& text, WideString& scratch) {
  LongText(error, *separator, text, scratch);
}

WideString OneLineErrorText(const Error& error) {
  // A bar instead of the separator line: blocks stay apart in far fewer characters.
  WideString text;
  WideString scratch;
  LongText(error, WideString(1, '|'), text, scratch);
  WideString line;
  line.reserve(text.size());
  for (const WideChar c : text) {
    const bool lineBreak = c == kLineBreak || c == 0x000D;
    if (!lineBreak) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void MakeSeparatorLine() { separator = new (separatorStorage) WideString(kSeparatorLength, '-'); }

void ReleaseSeparatorLine() noexcept {
  if (separator == nullptr) return;
  separator->~WideString();
  separator = nullptr;
}

}  // namespace Common
