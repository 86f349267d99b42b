#include "errors/error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "errors/system_text_reference.h"
#include "support/error_record_bytes.h"

namespace {

using Common::Error;
using Common::ErrorKind;
using Common::ErrorRecord;
using Common::WideChar;
using Common::WideString;
using ErrorTest::At;

// The narrow text that each kind in KindCases must return for "$module".
const char* const kModuleValue = "hollin_vsa64_3223";

// Names the one getter that must answer a parameter; the other two must return null or 0 for it.
enum class Type { Narrow, Wide, Number };

struct ExpectedParameter {
  const char* name;
  Type type;
  std::string narrow;  // for Narrow
  WideString wide;     // for Wide
  std::uint64_t number;
};

struct KindCase {
  const char* kind;
  // Each call builds a new record, so a test that holds the result is its sole owner.
  std::function<Error()> make;
  WideString message;
  // The comma-separated list from GetNames: the kind's own parameters in field order, with
  // "$module" last.
  const char* names;
  std::vector<ExpectedParameter> parameters;  // besides "$module"
};

ExpectedParameter NarrowParameter(const char* name, std::string value) {
  return {name, Type::Narrow, std::move(value), {}, 0};
}
ExpectedParameter WideParameter(const char* name, WideString value) {
  return {name, Type::Wide, {}, std::move(value), 0};
}
ExpectedParameter NumberParameter(const char* name, std::uint64_t value) {
  return {name, Type::Number, {}, {}, value};
}

const WideString kPath = HOLLIN_WIDE("C:\\Program Files\\x.dll");
const WideString kToken = HOLLIN_WIDE("icu38.dll");
const WideString kWideMessage = HOLLIN_WIDE("\u041D\u0435\u0442 \u043C\u0435\u0441\u0442\u0430");

std::vector<KindCase> KindCases() {
  return {
      {"plain", [] { return Error(11, 0x00141771); }, {}, "$module", {}},
      // Narrow messages are widened byte by byte: 0xE9 becomes U+00E9, not a sign-extended unit.
      {"narrow message",
       [] { return Error(12, 0x009C0001, "caf\xE9"); },
       WideString{'c', 'a', 'f', 0xE9},
       "$module",
       {}},
      {"wide message",
       [] { return Error(13, 0x00040004, kWideMessage.c_str()); },
       kWideMessage,
       "$module",
       {}},
      {"windows error",
       [] { return Common::MakeWindowsError(5); },
       TestSupport::ExpectedWindowsErrorMessage(0x80070005),
       "code,$module",
       {NumberParameter("code", 0x80070005)}},
      {"path",
       [] { return Common::MakePathError(14, 0x00140FA1, kPath.c_str()); },
       {},
       "path,$module",
       {WideParameter("path", kPath)}},
      {"path and function name",
       [] { return Common::MakePathError(15, 0x00140FA2, kPath.c_str(), "ures_open"); },
       {},
       "path,function,$module",
       {WideParameter("path", kPath), NarrowParameter("function", "ures_open")}},
      {"path and function number",
       [] { return Common::MakePathError(16, 0x00140FA3, kPath.c_str(), 0x1234567890ull); },
       {},
       "path,function,$module",
       {WideParameter("path", kPath), NumberParameter("function", 0x1234567890ull)}},
      {"token",
       [] { return Common::MakeTokenError(17, 0x00000001, kWideMessage.c_str(), kToken.c_str()); },
       kWideMessage,
       "token,$module",
       {WideParameter("token", kToken)}},
      {"token as string object",
       [] { return Common::MakeTokenError(18, 0x00000001, kWideMessage.c_str(), kToken); },
       kWideMessage,
       "token,$module",
       {WideParameter("token", kToken)}},
      {"token and subtoken",
       [] {
         return Common::MakeTokenError(19, 0x00000017, kWideMessage.c_str(), kToken.c_str(),
                                       "u_init");
       },
       kWideMessage,
       "token,subtoken,$module",
       {WideParameter("token", kToken), NarrowParameter("subtoken", "u_init")}},
      {"token object and subtoken",
       [] {
         return Common::MakeTokenError(20, 0x00000017, kWideMessage.c_str(), kToken, "u_init");
       },
       kWideMessage,
       "token,subtoken,$module",
       {WideParameter("token", kToken), NarrowParameter("subtoken", "u_init")}},
  };
}

// Every parameter is answered by its own getter only; "$module" only by exact name.
void ExpectGetters(const Error& error, const KindCase& c) {
  EXPECT_EQ(error.Message(), c.message);
  ASSERT_NE(error.GetNames(), nullptr);
  EXPECT_STREQ(error.GetNames(), c.names);

  EXPECT_STREQ(error.GetNarrow("$module"), kModuleValue);
  EXPECT_EQ(error.GetWide("$module"), nullptr);
  EXPECT_EQ(error.GetNumber("$module"), 0u);
  // Near misses of the name: wrong case, no dollar sign, a trailing space, one letter short, and
  // empty. They show that the lookup neither folds case nor accepts a prefix.
  for (const char* other : {"$Module", "$MODULE", "module", "$module ", "$modul", ""})
    EXPECT_EQ(error.GetNarrow(other), nullptr) << '"' << other << '"';

  // Each parameter is asked of all three getters, so an answer from a getter of the wrong type
  // fails as surely as a missing one.
  for (const ExpectedParameter& p : c.parameters) {
    SCOPED_TRACE(p.name);
    const char* narrow = error.GetNarrow(p.name);
    const WideChar* wide = error.GetWide(p.name);
    const std::uint64_t number = error.GetNumber(p.name);
    switch (p.type) {
      case Type::Narrow:
        // Has to stop here on null, since the next line builds a std::string from the pointer.
        ASSERT_NE(narrow, nullptr);
        EXPECT_EQ(std::string(narrow), p.narrow);
        EXPECT_EQ(wide, nullptr);
        EXPECT_EQ(number, 0u);
        break;
      case Type::Wide:
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(WideString(wide), p.wide);
        EXPECT_EQ(narrow, nullptr);
        EXPECT_EQ(number, 0u);
        break;
      case Type::Number:
        EXPECT_EQ(number, p.number);
        EXPECT_EQ(narrow, nullptr);
        EXPECT_EQ(wide, nullptr);
        break;
    }
    std::string upper = p.name;
    // Turns "path" into "Path". The arithmetic holds only for names that start with a lowercase
    // ASCII letter, as those in KindCases do.
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    EXPECT_EQ(error.GetNarrow(upper.c_str()), nullptr);
    EXPECT_EQ(error.GetWide(upper.c_str()), nullptr);
    EXPECT_EQ(error.GetNumber(upper.c_str()), 0u);
  }
  EXPECT_EQ(error.GetNarrow("unknown"), nullptr);
  EXPECT_EQ(error.GetWide("unknown"), nullptr);
  EXPECT_EQ(error.GetNumber("unknown"), 0u);
}

TEST(ErrorKinds, EveryKindAnswersItsParametersThroughItsOwnGetterOnly) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.kind);
    const Error error = c.make();
    ASSERT_TRUE(error.IsError());
    // A count above 1 would mean that building the error left a stray reference, and the record
    // would then not be freed.
    EXPECT_EQ(error.Record()->refCount.load(), 1u);
    EXPECT_EQ(error.Record()->reason, nullptr);
    ExpectGetters(error, c);
  }
}

TEST(ErrorKinds, CloneOfEveryKindAnswersTheSame) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.kind);
    const Error original = c.make();
    Error copy = original;
    // Changing the reason of a shared record is what makes the library call the kind's clone
    // operation, so this line brings each kind's clone under test.
    Common::SetReason(copy, Error(99, 0x42));  // shared record: copy gets a clone
    ASSERT_NE(copy.Record(), original.Record());
    EXPECT_EQ(copy.code(), original.code());
    EXPECT_EQ(copy.lineTag(), original.lineTag());
    // Compared by address: a clone must keep the same function table, or the host would read it as
    // another kind.
    EXPECT_EQ(copy.Record()->kind, original.Record()->kind);
    ExpectGetters(copy, c);
    EXPECT_EQ(Common::Reason(copy).code(), 0x42u);
    EXPECT_TRUE(Common::Reason(original).IsEmpty());
  }
}

TEST(ErrorKinds, CodeZeroGivesTheEmptyHandle) {
  // Code 0 means no error, so each constructor and factory must return a handle without a record,
  // whatever texts come with the code.
  const std::vector<std::pair<const char*, std::function<Error()>>> cases = {
      {"plain", [] { return Error(1, 0); }},
      {"narrow", [] { return Error(1, 0, "message"); }},
      {"wide", [] { return Error(1, 0, HOLLIN_WIDE("message")); }},
      {"path", [] { return Common::MakePathError(1, 0, HOLLIN_WIDE("p")); }},
      {"path, function", [] { return Common::MakePathError(1, 0, HOLLIN_WIDE("p"), "f"); }},
      {"path, number", [] { return Common::MakePathError(1, 0, HOLLIN_WIDE("p"), 7u); }},
      {"token", [] { return Common::MakeTokenError(1, 0, HOLLIN_WIDE("m"), HOLLIN_WIDE("t")); }},
      {"token, subtoken",
       [] { return Common::MakeTokenError(1, 0, HOLLIN_WIDE("m"), HOLLIN_WIDE("t"), "s"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const Error error = c.second();
    EXPECT_TRUE(error.IsEmpty());
  }
}

TEST(ErrorKinds, EmptyHandleReadsAsNoError) {
  const Error error;
  EXPECT_FALSE(error.IsError());
  EXPECT_EQ(error.code(), 0u);
  EXPECT_EQ(error.lineTag(), 0u);
  EXPECT_TRUE(error.Message().empty());
  // Null and not an empty list: there is no record to ask. A plain error with a record answers
  // "$module".
  EXPECT_EQ(error.GetNames(), nullptr);
  EXPECT_EQ(error.GetNarrow("$module"), nullptr);
  EXPECT_TRUE(Common::Reason(error).IsEmpty());
}

TEST(ErrorKinds, CodeSplitsIntoModuleAndCodeInModule) {
  // The upper 16 bits are the module, 0x0014 = 20, and the lower 16 the code in it, 0x0FA2 = 4002.
  const Error error(1, 0x00140FA2);
  EXPECT_EQ(error.Module(), 20u);
  EXPECT_EQ(error.CodeInModule(), 4002u);
  EXPECT_EQ(error.lineTag(), 1u);
}

TEST(ErrorKinds, NullTextsAreAbsent) {
  // The casts choose the constructor, since a bare nullptr fits the narrow and the wide text
  // equally well.
  EXPECT_TRUE(Error(1, 2, static_cast<const char*>(nullptr)).Message().empty());
  EXPECT_TRUE(Error(1, 2, static_cast<const WideChar*>(nullptr)).Message().empty());
  const Error path = Common::MakePathError(1, 2, nullptr, static_cast<const char*>(nullptr));
  EXPECT_EQ(path.GetWide("path"), nullptr);
  EXPECT_EQ(path.GetNarrow("function"), nullptr);
  // The names stay listed although both values are null, so a reader of the list has to expect
  // null from the getters.
  EXPECT_STREQ(path.GetNames(), "path,function,$module");
}

TEST(ErrorLayout, SizeWordFieldsAndCopiedTexts) {
  // Fixed offsets shared with the host: the code is at 4, the line tag at 24 and the record's
  // total size at 32. A plain error has no further fields, so its size is 40.
  const Error plain(0x1122334455667788, 0x00141772);
  EXPECT_EQ(At<std::uint32_t>(plain, 4), 0x00141772u);
  EXPECT_EQ(At<std::uint64_t>(plain, 24), 0x1122334455667788u);
  EXPECT_EQ(At<std::uint32_t>(plain, 32), 40u);

  const Error wide(1, 2, HOLLIN_WIDE("ab"));
  // The 40 fixed bytes and one 8-byte text field make 48; "ab" adds two characters and a
  // terminator.
  EXPECT_EQ(At<std::uint32_t>(wide, 32), 48u + 3 * sizeof(WideChar));
  EXPECT_EQ(At<std::uint64_t>(wide, 40), 48u);
  EXPECT_EQ(At<WideChar>(wide, 48 + sizeof(WideChar)), WideChar('b'));

  const Error narrow(1, 2, "xyz");
  // Narrow text is stored as bytes, three letters and a terminator, and is widened only when the
  // message is read. 'x' lies at 48, so 'z' is at 50.
  EXPECT_EQ(At<std::uint32_t>(narrow, 32), 48u + 4);
  EXPECT_EQ(At<char>(narrow, 50), 'z');

  // Path and subtoken: fields in order, texts after the last field in field order.
  const Error number = Common::MakePathError(1, 2, HOLLIN_WIDE("p"), 0xABCDu);
  // The number sits in its own field at 48, so the only text, the path, starts right after it at
  // 56.
  EXPECT_EQ(At<std::uint64_t>(number, 40), 56u);
  EXPECT_EQ(At<std::uint64_t>(number, 48), 0xABCDu);
  EXPECT_EQ(At<std::uint32_t>(number, 32), 56u + 2 * sizeof(WideChar));

  const Error subtoken = Common::MakeTokenError(1, 2, HOLLIN_WIDE("m"), HOLLIN_WIDE("t"), "s");
  // Three text fields at 40, 48 and 56 put the first text at 64. "m" and "t" take two characters
  // each with their terminators, so the subtoken starts four characters further on and ends the
  // record with 2 bytes.
  EXPECT_EQ(At<std::uint64_t>(subtoken, 40), 64u);
  EXPECT_EQ(At<std::uint64_t>(subtoken, 48), 64u + 2 * sizeof(WideChar));
  EXPECT_EQ(At<std::uint64_t>(subtoken, 56), 64u + 4 * sizeof(WideChar));
  EXPECT_EQ(At<std::uint32_t>(subtoken, 32), 64u + 4 * sizeof(WideChar) + 2);

  const Error windows = Common::MakeWindowsError(2);
  EXPECT_EQ(At<std::uint32_t>(windows, 4), 0xFFF0u);
  // In this kind the word at 32 holds the Windows code, not the size, so the size can't be read
  // there without knowing the kind.
  EXPECT_EQ(At<std::uint32_t>(windows, 32), 0x80070002u);
}

// Registers a small array as the catalog's memory. An error text whose pointer lies in that range
// is referenced by address; other texts are copied into the record.
class CatalogRange : public ::testing::Test {
 protected:
  static constexpr WideChar kCatalog[] = HOLLIN_WIDE("\u041F\u043E\u043B\u044F: \0second");
  // The end is one past the array's last element, so the final terminator belongs to the range.
  void SetUp() override { Common::SetCatalogTextRange(kCatalog, kCatalog + std::size(kCatalog)); }
  // The range is global; left set, it would still apply to errors made by later tests.
  void TearDown() override { Common::SetCatalogTextRange(nullptr, nullptr); }
};
constexpr WideChar CatalogRange::kCatalog[];

TEST_F(CatalogRange, TextInsideIsReferencedAndCopyIsStored) {
  // The first text has 6 characters and its terminator is at index 6, so the second starts at 7.
  const WideChar* entry = kCatalog + 7;  // "second"
  const WideString copy = entry;
  const Error referenced(1, 0x00040001, entry);
  const Error copied(1, 0x00040001, copy.c_str());

  EXPECT_EQ(At<std::uint32_t>(referenced, 32), 48u);
  EXPECT_EQ(At<std::uint64_t>(referenced, 40), reinterpret_cast<std::uintptr_t>(entry));
  EXPECT_EQ(At<std::uint64_t>(copied, 40), 48u);
  EXPECT_EQ(referenced.Message(), copied.Message());
  EXPECT_EQ(referenced.Message(), WideString(HOLLIN_WIDE("second")));

  // A token error may reference its message and copy its token.
  const Error token = Common::MakeTokenError(1, 1, kCatalog, copy);
  EXPECT_EQ(At<std::uint64_t>(token, 40), reinterpret_cast<std::uintptr_t>(kCatalog));
  // The referenced message takes no room in the record, so the token is the first stored text and
  // starts right after the two fields, at 40 + 2 * 8 = 56.
  EXPECT_EQ(At<std::uint64_t>(token, 48), 56u);
  EXPECT_EQ(WideString(token.GetWide("token")), copy);
}

TEST(ErrorHandle, CopiesShareTheRecordAndCountReferences) {
  Error first(1, 2);
  // A plain pointer that adds no reference. It stays valid for the last check because `first`
  // still holds the record.
  ErrorRecord* record = first.Record();
  {
    const Error second = first;
    EXPECT_EQ(second.Record(), record);
    EXPECT_EQ(record->refCount.load(), 2u);
    Error third;
    third = second;
    EXPECT_EQ(record->refCount.load(), 3u);
    // Self-assignment must keep the count. Releasing the old record before taking the new one
    // could free a record with a single holder.
    third = third;
    EXPECT_EQ(record->refCount.load(), 3u);
    // A move hands the reference over: the source becomes empty and the count stays at 3, now for
    // `first`, `second` and `moved`.
    Error moved = std::move(third);
    EXPECT_TRUE(third.IsEmpty());
    EXPECT_EQ(record->refCount.load(), 3u);
  }
  EXPECT_EQ(record->refCount.load(), 1u);
}

TEST(ErrorHandle, CopiesOnManyThreadsKeepTheCountExact) {
  const Error shared = Common::MakeTokenError(1, 0x01, HOLLIN_WIDE("m"), HOLLIN_WIDE("t"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared] {
      // Each pass takes and drops one reference on a record that four threads share. A count that
      // was not atomic would lose updates and end at another value than 1, or free the record
      // early.
      for (int i = 0; i < 20000; ++i) {
        Error copy = shared;
        Error reason = Common::Reason(copy);
        if (copy.GetWide("token") == nullptr || !reason.IsEmpty()) std::abort();
      }
    });
  }
  // The count can be compared only after the join, when the threads' copies are gone.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared.Record()->refCount.load(), 1u);
}

// A host's kind: records live on the test's side and count their destruction.
struct HostRecord {
  // Has to stay the first member: the functions below cast between ErrorRecord* and HostRecord*.
  ErrorRecord header;
  // Points at a counter in the test, which has to outlive the record and its clones, since clones
  // share it.
  int* destroyed;
};

void DestroyHost(ErrorRecord* record) {
  auto* host = reinterpret_cast<HostRecord*>(record);
  ++*host->destroyed;
  delete host;
}
// The clone starts with one reference and no reason; it keeps the code, the line tag, the table
// and the destruction counter.
ErrorRecord* CloneHost(const ErrorRecord* record) {
  const auto* host = reinterpret_cast<const HostRecord*>(record);
  return &(new HostRecord{{{1}, record->code, nullptr, record->kind, record->lineTag},
                          host->destroyed})
              ->header;
}
void HostMessage(const ErrorRecord*, WideString& out) { out = HOLLIN_WIDE("host"); }
std::uint64_t HostNumber(const ErrorRecord*, const char*) { return 0; }
const char* HostNarrow(const ErrorRecord*, const char*) { return nullptr; }
const WideChar* HostWide(const ErrorRecord*, const char*) { return nullptr; }
const char* HostNames(const ErrorRecord*) { return ""; }
// The functions are listed in the table's order: destroy, clone, message, number, narrow, wide,
// names.
const ErrorKind kHostKind = {DestroyHost, CloneHost, HostMessage, HostNumber,
                             HostNarrow,  HostWide,  HostNames};

Error MakeHostError(std::uint32_t code, int* destroyed) {
  // The record starts with a count of 0 because FromRecord adds the handle's reference. Starting
  // at 1 would leave a reference that nobody drops, and the record would not be destroyed.
  return Error::FromRecord(
      &(new HostRecord{{{0}, code, nullptr, &kHostKind, 7}, destroyed})->header);
}

TEST(ErrorHandle, ReadsHostRecordsThroughTheirTable) {
  int destroyed = 0;
  {
    const Error host = MakeHostError(0x00050012, &destroyed);
    EXPECT_EQ(host.Message(), WideString(HOLLIN_WIDE("host")));
    EXPECT_EQ(host.Module(), 5u);
    EXPECT_EQ(host.CodeInModule(), 18u);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(ErrorHandle, LongChainIsReleasedWithoutRecursion) {
  // Long enough that a release calling itself once per link would be likely to exhaust the stack.
  constexpr int kLength = 100000;
  int destroyed = 0;
  {
    Error head;
    for (int i = 0; i < kLength; ++i) {
      // The code is i + 1 because code 0 means no error; the last link therefore has code 100000.
      Error next = MakeHostError(static_cast<std::uint32_t>(i + 1), &destroyed);
      Common::SetReason(next, head);
      // The old head was just linked as the cause of `next`, so after this move that link is its
      // only holder. Dropping the final head then releases the whole chain, one link after
      // another.
      head = std::move(next);
    }
    EXPECT_EQ(head.code(), static_cast<std::uint32_t>(kLength));
    // Nothing may be freed while the chain is being built, since each link is still reachable from
    // the head.
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, kLength);

  // The same with the library's own records (leaks show under the sanitizers).
  Error head;
  for (int i = 0; i < kLength; ++i) {
    Error next(static_cast<std::uint64_t>(i), 0x00141771, HOLLIN_WIDE("link"));
    Common::SetReason(next, head);
    head = std::move(next);
  }
  // The line tags run from 0, so the head has 99999 and the cause two links down has 99997.
  EXPECT_EQ(Common::Reason(Common::Reason(head)).lineTag(),
            static_cast<std::uint64_t>(kLength - 3));
}

TEST(SetReason, SoleHolderChangesInPlaceAndReleasesTheOldReason) {
  int destroyed = 0;
  Error error(1, 0x10);
  ErrorRecord* record = error.Record();
  // With a count of 1 no other handle can see the change, so the record is edited in place and its
  // address stays the same.
  Common::SetReason(error, MakeHostError(0x20, &destroyed));
  EXPECT_EQ(error.Record(), record);
  EXPECT_EQ(Common::Reason(error).code(), 0x20u);

  Common::SetReason(error, Error(2, 0x30));
  EXPECT_EQ(error.Record(), record);
  // The old reason was held only by this record, so replacing it destroys it at once.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Common::Reason(error).code(), 0x30u);

  // An empty handle as the reason removes the link instead of adding one.
  Common::SetReason(error, Error());
  EXPECT_TRUE(Common::Reason(error).IsEmpty());
}

TEST(SetReason, SharedRecordIsClonedAndTheOtherHandleKeepsItsReason) {
  Error error(5, 0x10, HOLLIN_WIDE("outer"));
  Common::SetReason(error, Error(6, 0x20));
  const Error other = error;

  Common::SetReason(error, Error(7, 0x30));

  EXPECT_NE(error.Record(), other.Record());
  // `error` has moved to its clone and given up its reference, so `other` is left as the only
  // holder of the first record.
  EXPECT_EQ(other.Record()->refCount.load(), 1u);
  EXPECT_EQ(error.Record()->refCount.load(), 1u);
  EXPECT_EQ(Common::Reason(other).code(), 0x20u);
  EXPECT_EQ(Common::Reason(error).code(), 0x30u);
  EXPECT_EQ(error.Message(), WideString(HOLLIN_WIDE("outer")));
  EXPECT_EQ(error.lineTag(), 5u);
}

TEST(SetReason, ErrorAsItsOwnCauseMakesNoCycle) {
  Error error(1, 0x10);
  ErrorRecord* record = error.Record();
  // The handle moves to a clone and the old record becomes the clone's cause. Linking in place
  // would make the record hold itself, and its count could not reach 0.
  Common::SetReason(error, error);
  EXPECT_NE(error.Record(), record);
  EXPECT_EQ(Common::Reason(error).Record(), record);
  EXPECT_TRUE(Common::Reason(Common::Reason(error)).IsEmpty());
}

TEST(SetReason, EmptyHandleBecomesTheCause) {
  const Error cause(3, 0x00141773);
  Error error;
  // There is no record to attach a cause to, so the handle takes the cause's own record and shares
  // it.
  Common::SetReason(error, cause);
  EXPECT_EQ(error.Record(), cause.Record());
  EXPECT_EQ(cause.Record()->refCount.load(), 2u);

  Error stillEmpty;
  Common::SetReason(stillEmpty, Error());
  EXPECT_TRUE(stillEmpty.IsEmpty());
}

TEST(WindowsError, CodeTakesTheHresultForm) {
  struct Case {
    std::int32_t windowsCode;
    std::uint64_t stored;
  };
  // A positive code keeps its low 16 bits under 0x80070000, so 5 gives 0x80070005. Zero and
  // negative codes pass through unchanged, and the stored 64-bit number is not sign-extended: -1
  // gives 0xFFFFFFFF.
  const Case cases[] = {
      {5, 0x80070005},       {0, 0}, {static_cast<std::int32_t>(0x80004005), 0x80004005},
      {0x12345, 0x80072345},  // only the low 16 bits of a Win32 code
      {-1, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowsCode);
    const Error error = Common::MakeWindowsError(c.windowsCode);
    // The error's own code is fixed and the Windows code is only a parameter, so even Windows code
    // 0 gives a handle with a record.
    EXPECT_EQ(error.code(), 0xFFF0u);
    EXPECT_NE(error.lineTag(), 0u);
    EXPECT_EQ(error.GetNumber("code"), c.stored);
    EXPECT_EQ(error.GetNumber("Code"), 0u);
  }
  // The tag is the factory's own constant and says nothing about the place that called it.
  EXPECT_EQ(Common::MakeWindowsError(5).lineTag(), Common::MakeWindowsError(6).lineTag());
}

TEST(WindowsError, SetWindowsReasonAddsTheWindowsErrorAsCause) {
  Error error(0x60, 0x00141772);
  Common::SetWindowsReason(error, 1314);
  const Error reason = Common::Reason(error);
  EXPECT_EQ(reason.code(), 0xFFF0u);
  // 1314 is 0x522, placed under 0x80070000.
  EXPECT_EQ(reason.GetNumber("code"), 0x80070522u);
}

[[noreturn]] void RaiseWrapped() {
  Error error(0x7A, 0x00140FA1);
  Common::SetWindowsReason(error, 126);
  // The exception takes over the record and the local handle is gone after unwinding, so the catch
  // below expects a count of 1 again.
  throw error;
}

TEST(ErrorHandle, ThrownByValueAndCaughtByConstReference) {
  try {
    RaiseWrapped();
  } catch (const Common::Error& caught) {
    EXPECT_EQ(caught.code(), 0x00140FA1u);
    EXPECT_EQ(caught.lineTag(), 0x7Au);
    EXPECT_EQ(caught.Record()->refCount.load(), 1u);
    EXPECT_EQ(Common::Reason(caught).GetNumber("code"), 0x8007007Eu);
    // Leaves before FAIL, which is reached only if nothing was thrown.
    return;
  }
  FAIL() << "no Common::Error arrived";
}

// RecordReport is a plain function with nowhere to keep state, so it collects here; the test
// clears the list before it starts.
std::vector<std::pair<int, std::uint32_t>> reports;
void RecordReport(int level, const Error& error) { reports.emplace_back(level, error.code()); }

TEST(ReportError, LevelsBelowTwoAreIgnored) {
  reports.clear();
  // Setting a reporter returns the one before it, which is put back below so that later tests
  // don't report into this list.
  const Common::ErrorReporter previous = Common::SetErrorReporter(RecordReport);
  Common::ReportError(1, Error(1, 0x11));
  Common::ReportError(0, Error(1, 0x10));
  Common::ReportError(2, Error(1, 0x12));
  Common::ReportError(4, Error(1, 0x14));
  Common::SetErrorReporter(previous);
  Common::ReportError(4, Error(1, 0x15));  // no reporter: nothing happens

  // Levels 2 and 4 arrive in call order. Levels 0 and 1 are dropped, and so is 0x15, which was
  // sent after the reporter was removed.
  const std::vector<std::pair<int, std::uint32_t>> expected = {{2, 0x12}, {4, 0x14}};
  EXPECT_EQ(reports, expected);
}

}  // namespace
