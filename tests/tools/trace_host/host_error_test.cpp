// The host's own error records that trace-host hands to ErrorTrace: the chain, what each
// record's table answers, and the references each record holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_error.h"
#include "utf.h"

namespace {

using TraceHost::ErrorParameter;
using TraceHost::ScriptedError;

// Sets name and type only; the caller fills the value field that matches the type.
ErrorParameter Parameter(const char* name, ErrorParameter::Type type) {
  ErrorParameter parameter;
  parameter.name = name;
  parameter.type = type;
  return parameter;
}

// Listed outermost first: each record becomes the reason of the one before it. The middle one has
// neither message nor parameters, to show what a bare record answers.
std::vector<ScriptedError> ThreeRecords() {
  ScriptedError outer;
  outer.code = 0x00050012;
  outer.lineTag = 0x7D0;
  outer.message = TraceHost::WideFromUtf8("full \xE2\x86\x92");
  ErrorParameter drive = Parameter("drive", ErrorParameter::Type::Narrow);
  drive.narrow = "D:";
  ErrorParameter path = Parameter("path", ErrorParameter::Type::Wide);
  path.wide = TraceHost::WideFromUtf8("C:\\x");
  ErrorParameter free = Parameter("free", ErrorParameter::Type::Number);
  // The largest 64-bit value, so a getter that narrowed it would be noticed.
  free.number = 18446744073709551615ull;
  outer.parameters = {drive, path, free};
  ScriptedError middle;
  middle.code = 112;
  ScriptedError inner;
  inner.code = 5;
  inner.message = TraceHost::WideFromUtf8("denied");
  return {outer, middle, inner};
}

TEST(TraceHostError, AnEmptyChainIsTheEmptyHandle) {
  EXPECT_TRUE(TraceHost::MakeHostError({}).IsEmpty());
}

TEST(TraceHostError, EachRecordAnswersItsOwnFields) {
  const Common::Error error = TraceHost::MakeHostError(ThreeRecords());
  // The raw record pointers below take no reference, so `error` has to stay alive while they are
  // used.
  const Common::ErrorRecord* outer = error.Record();
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->code, 0x00050012u);
  EXPECT_EQ(outer->lineTag, 0x7D0u);
  EXPECT_EQ(TraceHost::ToUtf8(error.Message()), "full \xE2\x86\x92");
  const Common::ErrorKind& kind = *outer->kind;
  // Names come joined by commas in the order given; a comma inside a name could not be told from a
  // separator.
  EXPECT_STREQ(kind.GetNames(outer), "drive,path,free");
  EXPECT_STREQ(kind.GetNarrow(outer, "drive"), "D:");
  EXPECT_EQ(TraceHost::ToUtf8(kind.GetWide(outer, "path")), "C:\\x");
  EXPECT_EQ(kind.GetNumber(outer, "free"), 18446744073709551615ull);
  // Each getter answers only for a parameter of its own type, and nothing for an unknown name.
  EXPECT_EQ(kind.GetWide(outer, "drive"), nullptr);
  EXPECT_EQ(kind.GetNarrow(outer, "path"), nullptr);
  // For a number, "no answer" is 0, which looks the same as a stored 0. The text getters return
  // null instead.
  EXPECT_EQ(kind.GetNumber(outer, "drive"), 0u);
  // Names are matched with their case.
  EXPECT_EQ(kind.GetNarrow(outer, "Drive"), nullptr);

  const Common::ErrorRecord* middle = outer->reason;
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->code, 112u);
  EXPECT_STREQ(middle->kind->GetNames(middle), "");
  const Common::ErrorRecord* inner = middle->reason;
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->code, 5u);
  EXPECT_EQ(inner->reason, nullptr);
  // GetMessage writes into a text the caller supplies.
  Hollin::WideString message;
  inner->kind->GetMessage(inner, message);
  EXPECT_EQ(TraceHost::ToUtf8(message), "denied");
}

// The handle holds the outer record, the outer holds the middle and the middle holds the inner, so
// each count is 1.
TEST(TraceHostError, EveryRecordHoldsOneReferenceAndAHandleCopyAddsOne) {
  const Common::Error error = TraceHost::MakeHostError(ThreeRecords());
  EXPECT_EQ(error.Record()->refCount.load(), 1u);
  EXPECT_EQ(error.Record()->reason->refCount.load(), 1u);  // the link from the outer one
  EXPECT_EQ(error.Record()->reason->reason->refCount.load(), 1u);
  {
    // Copying the handle raises the outer count from 1 to 2; leaving the block gives it back.
    const Common::Error copy = error;
    EXPECT_EQ(error.Record()->refCount.load(), 2u);
  }
  EXPECT_EQ(error.Record()->refCount.load(), 1u);
}

TEST(TraceHostError, CloneCopiesOneRecordWithoutItsReason) {
  const Common::Error error = TraceHost::MakeHostError(ThreeRecords());
  // Clone returns a record that already carries one reference. Adopt takes that reference over
  // without adding another, which the count of 1 below confirms.
  const Common::Error clone = Common::Error::Adopt(error.Record()->kind->Clone(error.Record()));
  ASSERT_NE(clone.Record(), nullptr);
  EXPECT_NE(clone.Record(), error.Record());
  EXPECT_EQ(clone.Record()->refCount.load(), 1u);
  // The clone does not share the chain, so it holds no reference to the original's reason.
  EXPECT_EQ(clone.Record()->reason, nullptr);
  EXPECT_EQ(clone.code(), error.code());
  EXPECT_EQ(clone.lineTag(), error.lineTag());
  EXPECT_EQ(clone.Message(), error.Message());
  EXPECT_STREQ(clone.Record()->kind->GetNames(clone.Record()), "drive,path,free");
}

}  // namespace
