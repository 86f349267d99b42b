/*
 * Tests the job message event as a value: what a new record holds, what copies carry over, and how
 * it is destroyed through its base. Construction from a module and an error code already fills the
 * identifier and the packed XML, while message, properties and time stamp start empty. The tests
 * share no state, and identifiers are compared through their formatted text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/text.h"
#include "hollin/event.h"
#include "identifiers/uuid_generation.h"

namespace {

using JobManagement::JobMessageEvent;

// Taking the array by reference fixes its length, so a field of another size does not compile.
bool AllZero(const std::uint8_t (&bytes)[16]) {
  for (std::uint8_t byte : bytes)
    if (byte) return false;
  return true;
}

TEST(JobMessageEvent, FreshRecord) {
  const JobMessageEvent event(JobManagement::JobMessageEventData{5, 18});
  EXPECT_EQ(event.recordVersion, 1u);
  EXPECT_EQ(event.typeGroup, 4u);
  EXPECT_EQ(event.typeCode, 5u);
  EXPECT_EQ(event.level, 2u);
  EXPECT_TRUE(AllZero(event.auxId1));
  EXPECT_TRUE(AllZero(event.auxId2));
  EXPECT_EQ(event.timeStamp, 0u);
  EXPECT_TRUE(event.message.empty());
  EXPECT_TRUE(event.properties.empty());
  EXPECT_EQ(event.data.Module, 5u);
  EXPECT_EQ(event.data.ErrorCode, 18u);
  // The version is the top four bits of data3: 0x4ABC >> 12 gives 4. The variant is the top two
  // bits of data4[0], so 0x80 to 0xBF all give 2.
  EXPECT_EQ(event.id.data3 >> 12, 4u) << "version 4";
  EXPECT_EQ(event.id.data4[0] >> 6, 2u) << "variant 10";
  const std::string packed(event.packedData.begin(), event.packedData.end());
  // With position 0, rfind matches only at the very start; a mark further in gives npos.
  EXPECT_EQ(packed.rfind("\xEF\xBB\xBF", 0), 0u) << "byte-order mark first";
  EXPECT_NE(packed.find("<PackedObject><Module>5</Module><ErrorCode>18</ErrorCode></PackedObject>"),
            std::string::npos)
      << packed;
}

TEST(JobMessageEvent, IdentifiersDifferAndCopiesKeepThem) {
  const JobMessageEvent first(JobManagement::JobMessageEventData{1, 2});
  const JobMessageEvent second(JobManagement::JobMessageEventData{1, 2});
  EXPECT_NE(Common::FormatUuid(first.id), Common::FormatUuid(second.id));

  auto source = std::make_unique<JobMessageEvent>(JobManagement::JobMessageEventData{3, 4});
  source->message = HOLLIN_WIDE("a message long enough to live on the heap, not inline");
  // Differs from the XML made at construction, so packed data rebuilt from the module and code
  // would fail below.
  source->packedData.assign(100, 0xAB);
  source->properties["key"] = HOLLIN_WIDE("value");
  JobMessageEvent assigned(JobManagement::JobMessageEventData{9, 9});
  assigned = *source;
  const JobMessageEvent& alias = assigned;
  assigned = alias;  // assigning a record to itself leaves it unchanged
  const JobMessageEvent copy(*source);
  const std::string id = Common::FormatUuid(source->id);
  // The source goes before the checks, so a copy sharing its heap buffers would read freed memory.
  source.reset();

  for (const JobMessageEvent* event : {&copy, static_cast<const JobMessageEvent*>(&assigned)}) {
    EXPECT_EQ(Common::FormatUuid(event->id), id);
    EXPECT_EQ(event->message, HOLLIN_WIDE("a message long enough to live on the heap, not inline"));
    EXPECT_EQ(event->packedData, std::vector<unsigned char>(100, 0xAB));
    EXPECT_EQ(event->properties.at("key"), HOLLIN_WIDE("value"));
    EXPECT_EQ(event->data.Module, 3u);
    EXPECT_EQ(event->data.ErrorCode, 4u);
  }
}

// Deleting through the base releases the whole record; under ASan a destructor that missed the
// typed part or any member is reported as a size mismatch or a leak.
TEST(JobMessageEvent, DeletedThroughTheBase) {
  std::unique_ptr<EventManagement::Event> event =
      std::make_unique<JobMessageEvent>(JobManagement::JobMessageEventData{1, 2});
  event->message = HOLLIN_WIDE("a message long enough to live on the heap, not inline");
  event->properties["key"] = HOLLIN_WIDE("a value long enough to live on the heap, not inline");
  EXPECT_FALSE(event->packedData.empty());
  event.reset();
}

}  // namespace
