#include "errors/long_error_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "errors/catalog.h"
#include "errors/system_error_text.h"

namespace Common {
namespace {

constexpr std::size_t kSeparatorLength = 20;
constexpr WideChar kLineBreak = 0x000A;
constexpr char kCodeParameter[] = "code";

// Plain static storage: made by the start-up, so no constructor or destructor of its own runs.
alignas(WideString) unsigned char separatorStorage[sizeof(WideString)];
const WideString* separator = nullptr;

void AppendCaption(WideString& out, CatalogEntry caption) {
  if (const WideChar* text = CatalogText(caption)) out += text;
}

template <typename Number>
void AppendNumber(WideString& out, Number value, int base = 10) {
  char digits[24];  // 20 decimal digits of the largest 64-bit value, 16 hexadecimal ones
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, base);
  AppendLatin1(out, digits, end.ptr);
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

// The message into `out` by way of `scratch`, the string the record's GetMessage writes into,
// shared by the whole chain so that its buffer is allocated once.
void AppendMessage(WideString& out, const ErrorRecord* record, WideString& scratch) {
  scratch.clear();
  ReadErrorMessage(record, scratch);
  if (scratch.empty() && record->code == kWindowsErrorCode) {
    AppendWindowsErrorText(
        static_cast<std::uint32_t>(record->kind->GetNumber(record, kCodeParameter)), out);
    return;
  }
  out += scratch;
}

std::size_t CaptionUnits(CatalogEntry caption) {
  const WideChar* text = CatalogText(caption);
  return text ? std::char_traits<WideChar>::length(text) : 0;
}

// Room for the whole text, so that it is allocated once: the captions, numbers and separators
// exactly, and for each message and parameter line an allowance, since those are known only
// once the records are asked, and each is asked once. A chain with longer texts grows the text.
std::size_t EstimatedUnits(std::size_t shownRecords, const WideString& separatorLine) {
  constexpr std::size_t kMessageAllowance = 128;
  constexpr std::size_t kParameterAllowance = 128;
  constexpr std::size_t kMostNumberUnits = 5 + 5 + 16;  // code and module in decimal, tag in hex
  constexpr std::size_t kBlockLineBreaks = 6;
  const std::size_t block = separatorLine.size() + kBlockLineBreaks + kMostNumberUnits +
                            CaptionUnits(CatalogEntry::kCodeCaption) +
                            CaptionUnits(CatalogEntry::kModuleCaption) +
                            CaptionUnits(CatalogEntry::kLineInfoCaption) +
                            CaptionUnits(CatalogEntry::kParametersCaption) +
                            CaptionUnits(CatalogEntry::kMessageCaption) + kMessageAllowance +
                            kParameterAllowance;
  return kMessageAllowance + 2 + CaptionUnits(CatalogEntry::kDetailsHeading) +
         separatorLine.size() + shownRecords * block;
}

// Wide first, and only a non-empty one; then narrow, but only when there was no wide text at
// all; in every other case the number, so a name that no getter knows shows as 0.
void AppendValue(WideString& out, const ErrorRecord* record, const char* name) {
  const ErrorKind& kind = *record->kind;
  const WideChar* wide = kind.GetWide(record, name);
  if (wide != nullptr && *wide != 0) {
    out += wide;
    return;
  }
  if (wide == nullptr) {
    if (const char* narrow = kind.GetNarrow(record, name)) {
      AppendLatin1(out, narrow);
      return;
    }
  }
  AppendNumber(out, kind.GetNumber(record, name));
}

// The names are cut at each comma: a trailing comma adds nothing, a leading one (or two commas
// in a row) a parameter with an empty name. No names text at all: no line.
void AppendParameterLine(WideString& out, const ErrorRecord* record) {
  const char* names = record->kind->GetNames(record);
  if (names == nullptr) return;
  AppendCaption(out, CatalogEntry::kParametersCaption);
  const char* prefix = " ";
  std::string name;
  while (*names != '\0') {
    const char* comma = std::strchr(names, ',');
    const char* end = comma != nullptr ? comma : names + std::strlen(names);
    name.assign(names, end);
    AppendLatin1(out, prefix);
    AppendLatin1(out, name.data(), name.data() + name.size());
    AppendLatin1(out, " : ");
    AppendValue(out, record, name.c_str());
    prefix = ", ";
    names = comma != nullptr ? comma + 1 : end;
  }
  out += kLineBreak;
}

void AppendBlock(WideString& out, const ErrorRecord* record, const WideString& separatorLine,
                 WideString& scratch) {
  out += separatorLine;
  out += kLineBreak;
  AppendCaption(out, CatalogEntry::kCodeCaption);
  AppendNumber(out, record->code & 0xFFFF);
  out += kLineBreak;
  AppendCaption(out, CatalogEntry::kModuleCaption);
  AppendNumber(out, record->code >> 16);
  out += kLineBreak;
  AppendCaption(out, CatalogEntry::kLineInfoCaption);
  AppendNumber(out, record->lineTag, 16);
  out += kLineBreak;
  AppendParameterLine(out, record);
  AppendCaption(out, CatalogEntry::kMessageCaption);
  AppendMessage(out, record, scratch);
  out += kLineBreak;
}

// The next record the walk shows, or null where the chain ends.
const ErrorRecord* NextShown(const ErrorRecord* record) {
  const ErrorRecord* next = record->reason;
  return next != nullptr && next->code != 0 ? next : nullptr;
}

// How many records of the chain from `first` (code not 0) the text shows: up to its end, or,
// when a host's reason links come back to a record already passed, each record once. Brent's
// cycle finding over the links keeps the check in constant memory.
std::size_t ShownRecords(const ErrorRecord* first) {
  std::size_t power = 1;
  std::size_t loop = 1;
  std::size_t passed = 1;
  const ErrorRecord* tortoise = first;
  const ErrorRecord* hare = NextShown(first);
  while (hare != tortoise) {
    if (hare == nullptr) return passed;
    if (power == loop) {
      tortoise = hare;
      power *= 2;
      loop = 0;
    }
    hare = NextShown(hare);
    ++loop;
    ++passed;
  }
  // A loop of `loop` records: the records before it, then each of it once.
  const ErrorRecord* lead = first;
  for (std::size_t i = 0; i < loop; ++i) lead = NextShown(lead);
  std::size_t before = 0;
  for (const ErrorRecord* start = first; start != lead; ++before) {
    start = NextShown(start);
    lead = NextShown(lead);
  }
  return before + loop;
}

// Into `text`, replacing its contents; `scratch` is the string that each record's GetMessage
// writes into, shared by the whole chain so that its buffer is allocated once.
void LongText(const Error& error, const WideString& separatorLine, WideString& text,
              WideString& scratch) {
  text.clear();
  const ErrorRecord* const record = error.Record();
  if (record == nullptr) return;
  if (record->code == 0) {
    record->kind->GetMessage(record, text);
    return;
  }
  const std::size_t shown = ShownRecords(record);
  text.reserve(EstimatedUnits(shown, separatorLine));
  AppendMessage(text, record, scratch);
  text += kLineBreak;
  AppendCaption(text, CatalogEntry::kDetailsHeading);
  text += kLineBreak;
  const ErrorRecord* current = record;
  for (std::size_t left = shown; left > 0; --left) {
    AppendBlock(text, current, separatorLine, scratch);
    current = current->reason;
  }
  text += separatorLine;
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
