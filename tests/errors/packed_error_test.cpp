#include "errors/packed_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "errors/system_text_reference.h"
#include "errors/utf8.h"
#include "support/counting_record.h"

namespace {

using Common::Error;
using Common::ErrorKind;
using Common::ErrorRecord;
using Common::WideChar;
using Common::WideString;
using Bytes = std::vector<unsigned char>;

// Copies the packed array into a vector and frees it, since the caller of PackError owns the
// array. The odd starting length makes it show if the packer fails to set it. A function that
// returns a value cannot use ASSERT_NE, hence the EXPECT_NE.
Bytes Pack(const Error& error) {
  std::uint32_t length = 12345;
  unsigned char* packed = Common::PackError(error, length);
  EXPECT_NE(packed, nullptr);
  Bytes bytes(packed, packed + length);
  delete[] packed;
  return bytes;
}

// Unpacks from an array of exactly `bytes.size()` bytes, so that a read past the end shows
// under AddressSanitizer.
Error Unpack(const Bytes& bytes) {
  // Empty input still gets a one-byte array, so the unpacker receives a real pointer together with
  // length 0.
  auto* exact = new unsigned char[bytes.empty() ? 1 : bytes.size()];
  if (!bytes.empty()) std::memcpy(exact, bytes.data(), bytes.size());
  Error error = Common::UnpackError(exact, static_cast<std::uint32_t>(bytes.size()));
  delete[] exact;  // unpacked records copy everything they hold
  return error;
}

// Lists the error and its reasons in order. Each element is a handle with its own reference, which
// the reference counts checked further down include.
std::vector<Error> Chain(const Error& error) {
  std::vector<Error> chain;
  for (Error e = error; !e.IsEmpty(); e = Common::Reason(e)) chain.push_back(e);
  return chain;
}

// Packed bytes written by hand, independent of the packer.
struct Packed {
  // Every builder starts with the version byte, so a test that appends one builder's bytes to
  // another's must skip the first byte of the second.
  Bytes bytes{0x01};

  Packed& Raw(const std::string& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  // Writes the low byte first: 0x00141771 in 4 bytes becomes 71 17 14 00.
  Packed& Le(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return *this;
  }
  // The message needs its terminator even when it is empty. Parameters follow directly, and End()
  // must close them even if there are none.
  Packed& Entry(std::uint32_t code, std::uint64_t tag, const std::string& message = "") {
    return Le(code, 4).Le(tag, 8).Raw(message).Raw(std::string(1, '\0'));
  }
  // A text parameter is the name, a NUL, a type letter, the value and a NUL. Type 'A' holds narrow
  // bytes as they are, type 'W' holds wide text as UTF-8.
  Packed& Text(const std::string& name, char type, const std::string& value) {
    return Raw(name)
        .Raw(std::string(1, '\0'))
        .Raw(std::string(1, type))
        .Raw(value)
        .Raw(std::string(1, '\0'));
  }
  // A number has a fixed size of 8 bytes and no terminator, because its bytes may themselves be 0.
  Packed& Number(const std::string& name, std::uint64_t value) {
    return Raw(name).Raw(std::string(1, '\0')).Raw("N").Le(value, 8);
  }
  Packed& Module() { return Text("$module", 'A', "hollin_vsa64_3223"); }
  // The lone NUL reads as an empty name, which ends the parameters. This is why a parameter with
  // an empty name cannot be written.
  Packed& End() { return Raw(std::string(1, '\0')); }
};

TEST(PackError, PlainErrorHasTheExactBytes) {
  const Bytes expected = Packed().Entry(0x00141771, 0x1122334455667788).Module().End().bytes;
  const Bytes literal = {0x01, 0x71, 0x17, 0x14, 0x00, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33,
                         0x22, 0x11, 0x00, '$',  'm',  'o',  'd',  'u',  'l',  'e',  0x00,
                         'A',  'h',  'o',  'l',  'l',  'i',  'n',  '_',  'v',  's',  'a',
                         '6',  '4',  '_',  '3',  '2',  '2',  '3',  0x00, 0x00};
  // Checks the builder against bytes spelled out by hand before other tests rely on it.
  ASSERT_EQ(expected, literal);
  EXPECT_EQ(Pack(Error(0x1122334455667788, 0x00141771)), literal);
}

TEST(PackError, EmptyHandleIsTheVersionByteAlone) {
  // The version byte is written even when there is no error, and reading it back gives an empty
  // handle, not a record with code 0.
  EXPECT_EQ(Pack(Error()), Bytes{0x01});
  EXPECT_TRUE(Unpack(Bytes{0x01}).IsEmpty());
}

TEST(PackError, WindowsErrorKeepsItsCode) {
  // Win32 error 5 is kept as 0x80070005 in the "code" parameter, while the error's own code is
  // 0xFFF0.
  const Error windows = Common::MakeWindowsError(5);
  const Bytes packed = Pack(windows);
  // The message travels as written by the kind: the machine's text, empty natively.
  const WideString text = TestSupport::ExpectedWindowsErrorMessage(0x80070005);
  std::string message;
  Common::WideToUtf8(message, text.c_str(), text.size());
  EXPECT_EQ(packed, Packed()
                        .Entry(0xFFF0, windows.lineTag(), message)
                        .Number("code", 0x80070005)
                        .Module()
                        .End()
                        .bytes);
  const Error unpacked = Unpack(packed);
  EXPECT_EQ(unpacked.code(), 0xFFF0u);
  EXPECT_EQ(unpacked.GetNumber("code"), windows.GetNumber("code"));
  EXPECT_STREQ(unpacked.GetNames(), "code,$module");
  EXPECT_EQ(unpacked.Message(), windows.Message());
}

TEST(PackError, TextsAreUtf8AndNarrowValuesPassUnchanged) {
  const WideString path = HOLLIN_WIDE("C:\\\u041F\u0430\u043F\u043A\u0430\\\u20AC.dll");
  // The byte E9 in the function name is stored as it is, since 'A' values are not converted. The
  // same byte in a message becomes U+00E9 and then the two bytes C3 A9.
  const Error error = Common::MakePathError(3, 0x00140FA2, path.c_str(), "f\xE9");
  EXPECT_EQ(Pack(error),
            Packed()
                .Entry(0x00140FA2, 3)
                .Text("path", 'W', "C:\\\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0\\\xE2\x82\xAC.dll")
                .Text("function", 'A', "f\xE9")
                .Module()
                .End()
                .bytes);
  // A narrow message is widened byte by byte before it is encoded.
  EXPECT_EQ(Pack(Error(4, 0x009C0007, "caf\xE9")),
            Packed().Entry(0x009C0007, 4, "caf\xC3\xA9").Module().End().bytes);
}

// Long texts are encoded through a fixed block: every ending around its size, with the last
// unit taking one, two or three bytes, must give the whole text and its terminator and stay
// inside the block (AddressSanitizer sees a write past it).
TEST(PackError, LongTextsEndingAtEveryPlaceAroundTheEncodingBlock) {
  struct Ending {
    WideChar unit;
    const char* utf8;
  };
  const Ending endings[] = {{'z', "z"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}};
  // With the last unit added, the UTF-8 texts run from 249 to 263 bytes, so a character of two or
  // three bytes falls on each side of the block's end and across it.
  for (std::size_t prefix = 248; prefix <= 260; ++prefix) {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(prefix);
      SCOPED_TRACE(ending.utf8);
      WideString text(prefix, 'a');
      text.push_back(ending.unit);
      const std::string utf8 = std::string(prefix, 'a') + ending.utf8;
      // The same text is packed once as a message and once as a 'W' value, so both places that
      // encode wide text are covered.
      EXPECT_EQ(Pack(Error(5, 0x00040004, text.c_str())),
                Packed().Entry(0x00040004, 5, utf8).Module().End().bytes);
      EXPECT_EQ(Pack(Common::MakePathError(6, 0x00140FA1, text.c_str())),
                Packed().Entry(0x00140FA1, 6).Text("path", 'W', utf8).Module().End().bytes);
    }
  }
}

// A host's record whose names and getters exercise the packer's choices.
struct HostRecord {
  // Must stay the first member: the getters receive a pointer to the header and cast it back to
  // the whole HostRecord.
  ErrorRecord header;
  const char* names;
};
const char* HostNames(const ErrorRecord* record) {
  return reinterpret_cast<const HostRecord*>(record)->names;
}
void HostMessage(const ErrorRecord*, WideString& out) { out = WideString(1, 'm'); }
// The number is the first character of the name, so "n" answers 110 and the expected bytes can be
// written as 'n'.
std::uint64_t HostNumber(const ErrorRecord*, const char* name) { return name[0]; }
const char* HostNarrow(const ErrorRecord*, const char* name) {
  return std::strcmp(name, "both") == 0 ? "narrow" : nullptr;
}
// "both" has a wide text as well as a narrow one, which shows that the narrow one is preferred;
// "wide" has no narrow text, and "n" has neither.
const WideChar* HostWide(const ErrorRecord*, const char* name) {
  return std::strcmp(name, "both") == 0 || std::strcmp(name, "wide") == 0 ? HOLLIN_WIDE("wide")
                                                                          : nullptr;
}
// The host records live on the stack, so there is nothing to free.
void HostDestroy(ErrorRecord*) {}
ErrorRecord* HostClone(const ErrorRecord*) { return nullptr; }
const ErrorKind kHostKind = {HostDestroy, HostClone, HostMessage, HostNumber,
                             HostNarrow,  HostWide,  HostNames};

TEST(WriteErrorBytes, AsksNarrowThenWideThenNumberAndSkipsEmptyNames) {
  // The header's values are reference count, code, reason, kind and line tag. This record is the
  // reason of the next one, so it has to exist first.
  HostRecord zeroCode{{{1}, 0, nullptr, &kHostKind, 9}, nullptr};
  // The names text has an empty name at the start, in the middle and at the end. Writing one of
  // them would put a lone NUL there and end the parameters too early.
  HostRecord host{{{1}, 0x00050012, &zeroCode.header, &kHostKind, 8}, ",both,,wide,n,"};
  Common::DynamicBuffer buffer;
  ASSERT_TRUE(Common::WriteErrorBytes(buffer, &host.header));
  const Bytes written(buffer.Data(), buffer.Data() + buffer.Size());
  // A record with code 0 is written too; a null names text means no parameters.
  EXPECT_EQ(written, Packed()
                         .Entry(0x00050012, 8, "m")
                         .Text("both", 'A', "narrow")
                         .Text("wide", 'W', "wide")
                         .Number("n", 'n')
                         .End()
                         .Entry(0, 9, "m")
                         .End()
                         .bytes);

  Common::DynamicBuffer empty;
  ASSERT_TRUE(Common::WriteErrorBytes(empty, nullptr));
  // A null record still writes the version byte, the same result as packing an empty handle.
  EXPECT_EQ(empty.Size(), 1u);
}

// A host's reason links that come back to a record already written end the chain there, as in
// the long text: each record once, whichever record the loop returns to; a long chain without a
// loop is written whole.
TEST(PackError, LoopingChainWritesEachRecordOnce) {
  const struct {
    std::size_t count;
    std::optional<std::size_t> loopsBackTo;
  } cases[] = {{1, 0}, {5, 4}, {2, 0}, {5, 0}, {5, 2}, {1000, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " records, back to "
                                      << (c.loopsBackTo ? std::to_string(*c.loopsBackTo) : "none"));
    TestSupport::LoopedChain chain(c.count, c.loopsBackTo.value_or(0));
    if (!c.loopsBackTo) chain.records.back()->header.reason = nullptr;
    Packed expected;
    for (std::size_t i = 0; i < c.count; ++i)
      expected
          .Entry(static_cast<std::uint32_t>(0x00010001 + i), i + 1, "record " + std::to_string(i))
          .End();
    EXPECT_EQ(Pack(Error::FromRecord(&chain.first())), expected.bytes);
    for (std::size_t i = 0; i < c.count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(chain.records[i]->Calls(TestSupport::Operation::GetMessage), 1);
    }
  }
}

// Three linked errors whose parameters mix wide, narrow and numeric values, so that a round trip
// covers each type; "function" is a number in the first error and a narrow text in the second.
Error ThreeErrors() {
  Error first = Common::MakePathError(0xA1, 0x00140FA3, HOLLIN_WIDE("\u00C4\u0434.dll"), 42u);
  Error second = Common::MakeTokenError(0xA2, 0x00000017, HOLLIN_WIDE("\u20AC sym"),
                                        HOLLIN_WIDE("icu"), "u_init");
  // The inner link must be set first. Changing the reason of a shared record works on a clone, so
  // once first refers to second, a new reason for second would not reach the chain under first.
  Common::SetReason(second, Common::MakeWindowsError(127));
  Common::SetReason(first, second);
  return first;
}

void ExpectSameAnswers(const Error& unpacked, const Error& original) {
  EXPECT_EQ(unpacked.code(), original.code());
  EXPECT_EQ(unpacked.lineTag(), original.lineTag());
  EXPECT_EQ(unpacked.Message(), original.Message());
  EXPECT_STREQ(unpacked.GetNames(), original.GetNames());
  // The list has names that some of the errors lack, so the answers for a missing parameter are
  // compared too. Null is handled apart from text, because a missing text and an empty one are
  // different answers.
  for (const char* name : {"path", "function", "token", "subtoken", "code", "$module"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(unpacked.GetNumber(name), original.GetNumber(name));
    const char* narrow = original.GetNarrow(name);
    if (narrow == nullptr)
      EXPECT_EQ(unpacked.GetNarrow(name), nullptr);
    else
      EXPECT_STREQ(unpacked.GetNarrow(name), narrow);
    const WideChar* wide = original.GetWide(name);
    if (wide == nullptr)
      EXPECT_EQ(unpacked.GetWide(name), nullptr);
    else
      EXPECT_EQ(WideString(unpacked.GetWide(name)), WideString(wide));
  }
}

TEST(UnpackError, ChainInAZeroFilledBufferGivesTheThreeErrors) {
  const Error original = ThreeErrors();
  Bytes bytes = Pack(original);
  // The zeros after the last entry read as an entry with code 0, which ends the chain. A caller
  // can thus pass a whole buffer without knowing how much of it is used.
  bytes.resize(bytes.size() + 4000, 0);

  const Error unpacked = Unpack(bytes);
  const std::vector<Error> chain = Chain(unpacked);
  const std::vector<Error> expected = Chain(original);
  ASSERT_EQ(chain.size(), 3u);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSameAnswers(chain[i], expected[i]);
  }
  // One reference each: the handle's on the first, the reason links' on the others.
  EXPECT_EQ(chain[0].Record()->refCount.load(), 2u);  // unpacked and chain[0]
  EXPECT_EQ(chain[1].Record()->refCount.load(), 2u);  // the link and chain[1]
  // The filler zeros are not part of the records, so packing again gives the original bytes
  // without them.
  EXPECT_EQ(Pack(unpacked), Pack(original));
}

TEST(UnpackError, ClonedRecordAnswersTheSame) {
  const Error unpacked = Unpack(Pack(ThreeErrors()));
  Error copy = unpacked;
  // Both handles share one record at this point, so setting the reason has to clone it first;
  // otherwise unpacked would lose its reasons as well.
  Common::SetReason(copy, Error());
  ASSERT_NE(copy.Record(), unpacked.Record());
  ExpectSameAnswers(copy, unpacked);
  EXPECT_TRUE(Common::Reason(copy).IsEmpty());
  EXPECT_EQ(Chain(unpacked).size(), 3u);
}

TEST(UnpackError, DuplicateNameAnswersItsFirstOccurrence) {
  // Both occurrences stay in the names list, but a lookup stops at the first. "x" is therefore the
  // number 7 and has no narrow text, although the second "x" holds one.
  const Error error = Unpack(Packed()
                                 .Entry(0x10, 1)
                                 .Number("x", 7)
                                 .Text("x", 'A', "second")
                                 .Text("y", 'A', "y")
                                 .End()
                                 .bytes);
  EXPECT_STREQ(error.GetNames(), "x,x,y");
  EXPECT_EQ(error.GetNumber("x"), 7u);
  EXPECT_EQ(error.GetNarrow("x"), nullptr);
  EXPECT_STREQ(error.GetNarrow("y"), "y");
  // A lookup matches one whole name between commas, so a stretch of the list that spans two names
  // finds nothing.
  EXPECT_EQ(error.GetNarrow("x,x"), nullptr);
}

TEST(UnpackError, EntryWithACommaInANameEndsTheChainBeforeIt) {
  // Read as one names list, "a,b" then "c" would answer "b" with c's number and "c" with nothing.
  const Bytes bytes = Packed().Entry(0x11, 1, "ok").Module().End().bytes;
  Bytes damaged = bytes;
  const Bytes second = Packed().Entry(0x12, 2).Text("a,b", 'A', "1").Number("c", 7).End().bytes;
  // Starts one byte in to leave out the second builder's version byte, which appears only once at
  // the head of the data.
  damaged.insert(damaged.end(), second.begin() + 1, second.end());
  const std::vector<Error> chain = Chain(Unpack(damaged));
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0].code(), 0x11u);
  EXPECT_EQ(Pack(chain[0]), Pack(Unpack(bytes))) << "re-packing keeps only the sound entry";
}

TEST(UnpackError, EntryWithoutParametersHasAnEmptyNamesList) {
  const Error error = Unpack(Packed().Entry(0x10, 1, "\xD0\x96").End().bytes);
  ASSERT_FALSE(error.IsEmpty());
  EXPECT_STREQ(error.GetNames(), "");
  EXPECT_EQ(error.Message(), WideString(HOLLIN_WIDE("\u0416")));
  // The empty names list must not count as one parameter with an empty name.
  EXPECT_EQ(error.GetNarrow(""), nullptr);
  EXPECT_EQ(error.GetNarrow("$module"), nullptr);
}

TEST(UnpackError, DecodingStopsAtTheFirstProblemAndKeepsWhatCameBefore) {
  const Bytes first = Packed().Entry(0x11, 1, "ok").Module().End().bytes;
  // Puts the given entry behind the valid first one, without its version byte, so a rejected entry
  // should leave a chain of exactly one.
  auto after = [&first](const Packed& more) {
    Bytes bytes = first;
    bytes.insert(bytes.end(), more.bytes.begin() + 1, more.bytes.end());
    return bytes;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    std::size_t entries;
  };
  // Each row breaks one rule, and the number says how many entries remain. An entry counts only
  // when it is complete, so a bad last parameter discards its code and message too. The explicit
  // lengths of some strings keep the NUL inside them: std::string("name\0", 5) holds the name and
  // its terminator, then nothing where the type should be.
  const std::vector<Case> cases = {
      {"no bytes", {}, 0},
      {"wrong version", Bytes{0x02, 0x11, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"version and 11 bytes", Bytes(first.begin(), first.begin() + 12), 0},
      {"first entry valid", first, 1},
      {"second entry has code 0", after(Packed().Entry(0, 2).Module().End()), 1},
      {"second entry fully valid", after(Packed().Entry(0x12, 2).End()), 2},
      {"W value 0xC0", after(Packed().Entry(0x12, 2).Text("w", 'W', "\xC0").End()), 1},
      {"W value 0xC0 in the first entry",
       Packed().Entry(0x12, 2).Text("w", 'W', "a\xC0").End().bytes, 0},
      {"message with 0xFF", after(Packed().Entry(0x12, 2, "\xFF").End()), 1},
      {"overlong message", after(Packed().Entry(0x12, 2, "\xE0\x80\x80").End()), 1},
      {"message unterminated", after(Packed().Le(0x12, 4).Le(2, 8).Raw("abc")), 1},
      {"no end of parameters", after(Packed().Entry(0x12, 2)), 1},
      {"name unterminated", after(Packed().Entry(0x12, 2).Raw("name")), 1},
      {"name without type", after(Packed().Entry(0x12, 2).Raw(std::string("name\0", 5))), 1},
      {"name with a comma", after(Packed().Entry(0x12, 2).Number("a,b", 5).End()), 1},
      {"name with a comma in the first entry", Packed().Entry(0x12, 2).Number(",", 5).End().bytes,
       0},
      {"unknown type", after(Packed().Entry(0x12, 2).Text("x", 'Q', "v").End()), 1},
      {"lower-case type", after(Packed().Entry(0x12, 2).Text("x", 'a', "v").End()), 1},
      {"A value unterminated", after(Packed().Entry(0x12, 2).Raw(std::string("x\0Avalue", 8))), 1},
      {"N value of 7 bytes", after(Packed().Entry(0x12, 2).Raw(std::string("x\0N", 3)).Le(1, 7)),
       1},
      {"N value without end of parameters", after(Packed().Entry(0x12, 2).Number("x", 1)), 1},
      {"11 bytes after an entry", after(Packed().Le(0x12, 4).Le(2, 7)), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Error> chain = Chain(Unpack(c.bytes));
    ASSERT_EQ(chain.size(), c.entries);
    // Whatever is kept must be the undamaged first entry, with its message and parameter intact.
    if (!chain.empty()) {
      EXPECT_EQ(chain[0].code(), 0x11u);
      EXPECT_EQ(chain[0].Message(), WideString(HOLLIN_WIDE("ok")));
      EXPECT_STREQ(chain[0].GetNarrow("$module"), "hollin_vsa64_3223");
    }
  }
}

TEST(UnpackError, TruncationAtEveryLengthKeepsTheCompleteEntries) {
  const Error original = ThreeErrors();
  const Bytes packed = Pack(original);
  // Where each entry ends: the packed size of the chain without its later reasons.
  std::vector<std::size_t> ends;
  // Counting starts at 1 for the shared version byte. Each error is packed without its reasons,
  // and the version byte of that separate packing is taken off: a result of 41 bytes adds 40.
  std::size_t end = 1;
  for (const Error& e : Chain(original)) {
    Error alone = e;
    Common::SetReason(alone, Error());
    end += Pack(alone).size() - 1;
    ends.push_back(end);
  }
  // The entry sizes must add up to the whole packing, or the expected counts below would be wrong.
  ASSERT_EQ(ends.back(), packed.size());

  // Covers every cut from no bytes to the full length. An entry is expected once its last byte is
  // inside the prefix, so a cut one byte earlier still gives the count before it.
  for (std::size_t length = 0; length <= packed.size(); ++length) {
    SCOPED_TRACE(length);
    std::size_t complete = 0;
    while (complete < ends.size() && ends[complete] <= length) ++complete;
    const Bytes prefix(packed.begin(), packed.begin() + length);
    const std::vector<Error> chain = Chain(Unpack(prefix));
    ASSERT_EQ(chain.size(), complete);
    if (complete != 0) {
      EXPECT_EQ(chain.back().code(), Chain(original)[complete - 1].code());
    }
  }
}

// Pins the memory layout of an unpacked record by reading raw offsets from its start; moving a
// field or changing the order of the data breaks this test.
TEST(UnpackError, RecordLayoutPointsAtTypeBytes) {
  const Error error = Unpack(Packed()
                                 .Entry(0x10, 1, "m")
                                 .Text("ab", 'A', "v")
                                 .Text("w", 'W', "x")
                                 .Number("n", 9)
                                 .End()
                                 .bytes);
  const auto* bytes = reinterpret_cast<const unsigned char*>(error.Record());
  // Copies the bytes out instead of casting the pointer, so the read does not depend on alignment
  // or on the type stored there.
  auto u32 = [bytes](std::size_t offset) {
    std::uint32_t value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
  };
  std::uint64_t message;
  std::memcpy(&message, bytes + 40, 8);
  // A table of 4-byte offsets begins at 52, one for each parameter. With three parameters it ends
  // at 52 + 12 = 64, where the message starts.
  EXPECT_EQ(message, 52u + 3 * 4);
  // The message "m" takes one unit and its terminator another, and the names list follows
  // directly.
  EXPECT_EQ(u32(48), message + 2 * sizeof(WideChar));
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + u32(48)), "ab,w,n");
  // Each table entry leads to the parameter's type letter, not to its name; the names are kept
  // only in the joined list.
  EXPECT_EQ(bytes[u32(52)], 'A');
  EXPECT_EQ(bytes[u32(56)], 'W');
  EXPECT_EQ(bytes[u32(60)], 'N');
  // The type letter and the 8 bytes of the number make 9, which ends exactly at the size stored at
  // offset 32.
  EXPECT_EQ(u32(60) + 9, u32(32));  // the number is the last thing in the record
  // GetWide returns a pointer to wide units, so the value has to be aligned even though single
  // bytes come before it.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(error.GetWide("w")) % alignof(WideChar), 0u);
  EXPECT_EQ(WideString(error.GetWide("w")), WideString(HOLLIN_WIDE("x")));
}

}  // namespace
