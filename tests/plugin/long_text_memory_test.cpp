// The heap that a long error text takes, measured by the replaced global allocation functions,
// none of which fails here: the text an error trace hands to the handler keeps no spare
// capacity, whatever the length of the chain, and GetLongErrorText never holds much more than
// the text and its copy.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "core/text.h"
#include "errors/error.h"
#include "errors/long_error_text.h"
#include "hollin/error_text.h"
#include "plugin/process_delivery.h"
#include "plugin/trace_callbacks.h"
#include "support/replaced_allocator.h"

namespace TestSupport {
bool AllocationFails(const AllocationRequest&) noexcept { return false; }
}  // namespace TestSupport

namespace {

using Common::WideString;

// A host's chain of `count` records of one small kind: record i of code 0x00010001 + i, line tag
// i, a message of its own and no parameters, each the reason of the one before it.
class PlainChain {
 public:
  explicit PlainChain(std::size_t count) : records_(new Common::ErrorRecord[count]) {
    for (std::size_t i = 0; i < count; ++i) {
      Common::ErrorRecord& record = records_[i];
      record.refCount = 1;
      record.code = static_cast<std::uint32_t>(0x00010001 + i);
      record.reason = i + 1 < count ? &records_[i + 1] : nullptr;
      record.kind = &kKind;
      record.lineTag = i;
    }
    handle_ = Common::Error::FromRecord(&records_[0]);
  }
  const Common::Error& Handle() const { return handle_; }

 private:
  static void Destroy(Common::ErrorRecord*) {}
  static Common::ErrorRecord* Clone(const Common::ErrorRecord*) { return nullptr; }
  static void GetMessage(const Common::ErrorRecord*, WideString& out) {
    out = HOLLIN_WIDE("a record of a long chain");
  }
  static std::uint64_t GetNumber(const Common::ErrorRecord*, const char*) { return 0; }
  static const char* GetNarrow(const Common::ErrorRecord*, const char*) { return nullptr; }
  static const Common::WideChar* GetWide(const Common::ErrorRecord*, const char*) {
    return nullptr;
  }
  static const char* GetNames(const Common::ErrorRecord*) { return nullptr; }
  static constexpr Common::ErrorKind kKind = {&Destroy,   &Clone,   {&GetMessage}, &GetNumber,
                                              &GetNarrow, &GetWide, &GetNames};

  std::unique_ptr<Common::ErrorRecord[]> records_;
  Common::Error handle_;  // released before the records go
};

// The fewest units of one block without a catalog: the separator line, three numbers of one
// digit and the message, each with its line break.
constexpr std::size_t kLeastBlockUnits = 21 + 3 * 2 + 25;

// What the handler saw of the event's message.
std::size_t seenLength = 0;
std::size_t seenCapacity = 0;
void Measuring(EventManagement::Event* event) {
  const WideString& message = static_cast<JobManagement::JobMessageEvent*>(event)->message;
  seenLength = message.size();
  seenCapacity = message.capacity();
}

class LongTextMemory : public ::testing::Test {
 protected:
  void SetUp() override { Common::MakeSeparatorLine(); }
  void TearDown() override { Common::ReleaseSeparatorLine(); }
};

// The event's message holds its text and at most the few units that the string type rounds a
// short request up to: no allowance per record, kept by the event for as long as it lives.
TEST_F(LongTextMemory, EventMessageCapacityFollowsItsLength) {
  constexpr std::size_t kMostSpareUnits = 16;
  Plugin::StartProcessDelivery();
  Plugin::ProcessDelivery().SetEventHandler(&Measuring);
  for (const std::size_t records : {1u, 10u, 100000u}) {
    SCOPED_TRACE(::testing::Message() << records << " records");
    const PlainChain chain(records);
    seenLength = seenCapacity = 0;
    Plugin::ErrorTrace(3, &chain.Handle());
    EXPECT_EQ(seenLength, Common::BuildLongErrorText(chain.Handle()).size());
    EXPECT_GE(seenLength, records * kLeastBlockUnits) << "every block is in the text";
    EXPECT_LE(seenCapacity, seenLength + kMostSpareUnits);
  }
  Plugin::StopProcessDelivery();
}

// From its first step to its return, GetLongErrorText holds at most the text twice over (the
// text gathered and the string made from it, then that string and the caller's copy) and a few
// blocks besides.
TEST_F(LongTextMemory, GetLongErrorTextPeaksAtAboutTwiceTheText) {
  constexpr std::size_t kMostOtherBytes = 256 * 1024;
  const PlainChain chain(1000000);
  const std::size_t before = TestSupport::LiveBytes();
  TestSupport::ResetPeakBytes();
  Common::WideChar* const text = GetLongErrorText(&chain.Handle());
  const std::size_t peak = TestSupport::PeakBytes() - before;
  const std::size_t textBytes =
      (std::char_traits<Common::WideChar>::length(text) + 1) * sizeof(Common::WideChar);
  FreeExtendedErrorText(text);
  const std::size_t after = TestSupport::LiveBytes();
  RecordProperty("text_bytes", std::to_string(textBytes));
  RecordProperty("peak_bytes", std::to_string(peak));
  EXPECT_EQ(after, before) << "all given back";
  EXPECT_GE(textBytes, 1000000 * kLeastBlockUnits * sizeof(Common::WideChar))
      << "every block is in the text";
  EXPECT_LE(peak, 2 * textBytes + kMostOtherBytes)
      << "peak " << peak << " bytes for a text of " << textBytes;
}

}  // namespace
