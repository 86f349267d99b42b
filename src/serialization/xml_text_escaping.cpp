#include "serialization/xml_text_escaping.h"

#include <cstring>
#include <string_view>

#include "errors/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Serialization::XmlText {
namespace {

// U+200B ZERO WIDTH SPACE: keeps two hyphens of a comment text from reading as "--".
constexpr char kZeroWidthSpace[] = "\xE2\x80\x8B";
// The most bytes one code unit becomes anywhere: "&quot;".
constexpr std::size_t kMaxBytesPerUnit = 6;

// What the escaping does with each ASCII unit, in text and in attribute values.
enum UnitKind : unsigned char {
  kCopy,       // stands for itself
  kSpace,      // raw or a character reference, by position
  kReference,  // below U+0020: a character reference
  kLess,
  kAmpersand,
  kQuote,    // attribute values only
  kGreater,  // text only: escaped after "]]"
};

struct UnitKinds {
  UnitKind text[0x80];
  UnitKind attribute[0x80];
};

constexpr UnitKinds MakeUnitKinds() {
  UnitKinds kinds{};
  for (unsigned c = 0; c < 0x80; ++c) {
    UnitKind kind = kCopy;
    if (c < 0x20) kind = kReference;
    if (c == ' ') kind = kSpace;
    if (c == '<') kind = kLess;
    if (c == '&') kind = kAmpersand;
    kinds.text[c] = c == '>' ? kGreater : kind;
    kinds.attribute[c] = c == '"' ? kQuote : kind;
  }
  return kinds;
}

constexpr UnitKinds kUnitKinds = MakeUnitKinds();

unsigned char* PutBytes(unsigned char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// Most units are ASCII: they skip the encoder.
unsigned char* PutUnit(unsigned char* out, Common::WideChar unit) {
  if (unit < 0x80) {
    *out = static_cast<unsigned char>(unit);
    return out + 1;
  }
  return out + Common::EncodeUtf8(unit, out);
}

// "&#N;" for a unit below U+0021.
unsigned char* PutCharacterReference(unsigned char* out, unsigned code) {
  *out++ = '&';
  *out++ = '#';
  if (code >= 10) *out++ = static_cast<unsigned char>('0' + code / 10);
  *out++ = static_cast<unsigned char>('0' + code % 10);
  *out++ = ';';
  return out;
}

// The state of one value's escaping: where it writes, whether the last unit written was a raw
// space, and whether a line feed was seen.
struct Escaping {
  unsigned char* out;
  bool rawSpace;
  bool lineFeed;
};

// One unit of the value `text` of `length` units, at index `i`.
inline void EscapeUnit(Escaping& state, const UnitKind* kinds, const Common::WideChar* text,
                       std::size_t i, std::size_t length) {
  const auto c = static_cast<unsigned>(text[i]);
  if (c >= 0x80) {
    state.out += Common::EncodeUtf8(text[i], state.out);
    state.rawSpace = false;
    return;
  }
  const UnitKind kind = kinds[c];
  if (kind == kCopy) {
    *state.out++ = static_cast<unsigned char>(c);
    state.rawSpace = false;
    return;
  }
  if (kind == kSpace && !state.rawSpace && i != length - 1) {
    *state.out++ = ' ';
    state.rawSpace = true;
    return;
  }
  state.rawSpace = false;
  switch (kind) {
    case kSpace:
    case kReference:
      state.lineFeed = state.lineFeed || c == '\n';
      state.out = PutCharacterReference(state.out, c);
      break;
    case kLess: state.out = PutBytes(state.out, "&lt;"); break;
    case kAmpersand: state.out = PutBytes(state.out, "&amp;"); break;
    case kQuote: state.out = PutBytes(state.out, "&quot;"); break;
    case kGreater:
      // "]]>" may not stand in character data; the other greater-than signs stay as they are.
      if (i >= 2 && text[i - 1] == ']' && text[i - 2] == ']') {
        state.out = PutBytes(state.out, "&gt;");
      } else {
        *state.out++ = '>';
      }
      break;
    case kCopy: break;
  }
}

#if defined(__SSE2__)
constexpr std::size_t kBlockUnits = 8;

// Copies the eight units at `text + i` as bytes when each stands for itself: ASCII above the
// space other than the four markup characters, or a space that may stay raw. Otherwise writes
// nothing and returns how many units from `i` on the unit-wise escaping should take first.
inline std::size_t CopyPlainBlock(Escaping& state, const Common::WideChar* text, std::size_t i,
                                  std::size_t length) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
  // Signed comparisons: units from U+8000 up count as negative and fail the first one.
  const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x20)),
                                      _mm_cmplt_epi16(units, _mm_set1_epi16(0x80)));
  const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('<')),
                                                   _mm_cmpeq_epi16(units, _mm_set1_epi16('&'))),
                                      _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                                   _mm_cmpeq_epi16(units, _mm_set1_epi16('>'))));
  const __m128i spaces = _mm_cmpeq_epi16(units, _mm_set1_epi16(' '));
  const __m128i plain = _mm_or_si128(_mm_andnot_si128(markup, ascii), spaces);
  const auto notPlain = static_cast<unsigned>(~_mm_movemask_epi8(plain) & 0xFFFF);
  if (notPlain != 0) return static_cast<std::size_t>(__builtin_ctz(notPlain)) / 2 + 1;
  // One bit per unit.
  const auto space =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(spaces, _mm_setzero_si128())));
  if (space != 0) {
    // A space stays raw only between two other characters of the value and not after a raw
    // space; the unit-wise escaping decides every other case.
    const bool endsValue = i + kBlockUnits == length && (space & 0x80) != 0;
    if ((space & (space >> 1)) != 0 || ((space & 1) != 0 && state.rawSpace) || endsValue) {
      return kBlockUnits;
    }
  }
  _mm_storel_epi64(reinterpret_cast<__m128i*>(state.out), _mm_packus_epi16(units, units));
  state.out += kBlockUnits;
  state.rawSpace = (space & 0x80) != 0;
  return 0;
}
#endif

}  // namespace

bool AppendEscaped(ByteBuffer& buffer, WideView value, ValueContext context) {
  const UnitKind* kinds = context == ValueContext::kText ? kUnitKinds.text : kUnitKinds.attribute;
  const Common::WideChar* text = value.data();
  const std::size_t length = value.size();
  Escaping state{buffer.Room(kMaxBytesPerUnit * length), true, false};
  std::size_t i = 0;
#if defined(__SSE2__)
  // Most values are long runs of plain ASCII with single spaces: those go eight at a time.
  while (i + kBlockUnits <= length) {
    const std::size_t unitWise = CopyPlainBlock(state, text, i, length);
    if (unitWise == 0) {
      i += kBlockUnits;
      continue;
    }
    for (const std::size_t stop = i + unitWise; i < stop; ++i) {
      EscapeUnit(state, kinds, text, i, length);
    }
  }
#endif
  for (; i < length; ++i) EscapeUnit(state, kinds, text, i, length);
  buffer.Commit(state.out);
  return state.lineFeed;
}

bool FitsCdata(WideView text) {
  if (text.find(Common::WideChar('\n')) == WideView::npos) return false;
  if (text.find(HOLLIN_WIDE("]]>")) != WideView::npos) return false;
  for (const Common::WideChar c : text) {
    if (c < 0x20 && c != '\t' && c != '\n') return false;
  }
  return true;
}

void AppendCdata(ByteBuffer& buffer, WideView text) {
  buffer.Append("<![CDATA[");
  unsigned char* out = buffer.Room(kMaxBytesPerUnit * text.size());
  for (const Common::WideChar c : text) {
    out = c == '\n' ? PutBytes(out, kLineBreak) : PutUnit(out, c);
  }
  buffer.Commit(out);
  buffer.Append("]]>");
}

void AppendCommentText(ByteBuffer& buffer, WideView text) {
  unsigned char* out = buffer.Room(kMaxBytesPerUnit * text.size());
  Common::WideChar previous = 0;
  for (const Common::WideChar c : text) {
    if (c == '\n') {
      out = PutBytes(out, kLineBreak);
    } else {
      if (c == '-' && previous == '-') out = PutBytes(out, kZeroWidthSpace);
      out = PutUnit(out, c);
    }
    previous = c;
  }
  buffer.Commit(out);
}

}  // namespace Serialization::XmlText
