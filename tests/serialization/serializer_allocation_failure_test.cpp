// A packet node that cannot be allocated, made on purpose: this program's allocation policy lets
// the non-throwing allocation of the serializer's node blocks be made to fail.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "both_serializers.h"
#include "errors/error.h"
#include "packed_identity/packed_identity.h"
#include "serialization/packet_format.h"
#include "serialization/xml_packet_serializer.h"
#include "support/replaced_allocator.h"

namespace {

std::atomic<bool> failNothrowObjects{false};
// Throwing allocations larger than this fail; none do unless a test lowers it.
std::atomic<std::size_t> largestThrowingAllocation{static_cast<std::size_t>(-1)};

class FailingNodes {
 public:
  FailingNodes() { failNothrowObjects = true; }
  ~FailingNodes() { failNothrowObjects = false; }
};

class FailingLargeBlocks {
 public:
  explicit FailingLargeBlocks(std::size_t largest) { largestThrowingAllocation = largest; }
  ~FailingLargeBlocks() { largestThrowingAllocation = static_cast<std::size_t>(-1); }
};

}  // namespace

bool TestSupport::AllocationFails(const AllocationRequest& request) noexcept {
  if (request.nothrow) return !request.array && failNothrowObjects;
  return request.size > largestThrowingAllocation;
}

namespace {

using Serialization::MetaInfo;

constexpr std::uint32_t kNoMemory = 0x009C0007;

// Nodes come from blocks the serializer holds: elements open while a block has room, and the
// first one that needs another block raises the serializer's error and leaves the tree as it was.
TEST(SerializerWithoutMemory, BeginObjectRaisesNoMemoryAndLeavesTheTree) {
  Serialization::XMLPacketSerializer serializer(Serialization::kNoXmlDeclaration);
  serializer.BeginObject(MetaInfo("A"));
  int opened = 0;
  {
    FailingNodes failing;
    try {
      for (; opened < 10000; ++opened) serializer.BeginObject(MetaInfo("B"));
      FAIL() << "no error raised";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.code(), kNoMemory);
      const std::string expected = "SERIALIZER_ERROR_NO_MEMORY";
      EXPECT_EQ(error.Message(), Common::WideString(expected.begin(), expected.end()));
    }
    EXPECT_EQ(serializer.GetCurrentMeta().name, opened == 0 ? "A" : "B");
    // A value write that cannot open its element raises the same and closes nothing.
    EXPECT_THROW(serializer.WriteUInt32(MetaInfo("C"), 1u), Common::Error);
  }
  for (int i = 0; i < opened; ++i) serializer.EndObject(MetaInfo("B"));
  EXPECT_EQ(serializer.GetCurrentMeta().name, "A");
  serializer.EndObject(MetaInfo("A"));
  const std::vector<unsigned char> packet = serializer.GetPacket();
  std::string expected = "<XML_SERIALIZER><A>";
  for (int i = 1; i < opened; ++i) expected += "<B>";
  if (opened > 0) expected += "<B />";
  for (int i = 1; i < opened; ++i) expected += "</B>";
  EXPECT_EQ(std::string(packet.begin(), packet.end()), expected + "</A></XML_SERIALIZER>\r\n");
}

TEST(SerializerWithoutMemory, ValueWriteWhoseTextCannotBeAllocatedStillClosesItsElement) {
  Serialization::XMLPacketSerializer serializer(Serialization::kNoXmlDeclaration);
  serializer.BeginObject(MetaInfo("A"));
  // The node and its vectors are small; the Base64 text of 3000 bytes needs some 8000.
  const std::vector<unsigned char> bytes(3000, 0x41);
  {
    FailingLargeBlocks failing(4096);
    EXPECT_THROW(serializer.WriteBytes(MetaInfo("B"), bytes), std::bad_alloc);
  }
  EXPECT_EQ(serializer.GetCurrentMeta().name, "A");
  serializer.WriteUInt32(MetaInfo("C"), 1u).EndObject(MetaInfo("A"));
  const std::vector<unsigned char> packet = serializer.GetPacket();
  EXPECT_EQ(std::string(packet.begin(), packet.end()),
            "<XML_SERIALIZER><A><B /><C>1</C></A></XML_SERIALIZER>\r\n");
}

TEST(SerializerWithoutMemory, TreeUnwoundWhileMemoryIsOutFreesItselfWithoutAllocating) {
  const std::vector<unsigned char> bytes(3000, 0x41);
  auto write = [&bytes] {
    std::optional<FailingLargeBlocks> failing;  // outlives the serializer
    Serialization::XMLPacketSerializer serializer(Serialization::kNoXmlDeclaration);
    for (int depth = 0; depth < 3; ++depth) {
      serializer.BeginObject(MetaInfo("A"));
      for (std::uint32_t field = 0; field < 5; ++field)
        serializer.WriteUInt32(MetaInfo("B"), field);
    }
    failing.emplace(0);
    serializer.WriteBytes(MetaInfo("C"), bytes);
  };
  // A teardown that allocated would throw again during the unwinding and end the process.
  EXPECT_THROW(write(), std::bad_alloc);
}

// The packed identity's tree and text are built in the serializer's own memory on the stack:
// with no heap at all, only the packet's buffer cannot be had, and the target keeps its bytes.
TEST(SerializerWithoutMemory, PackJobMessageDataNeedsTheHeapOnlyForThePacketAndKeepsTheTarget) {
  std::vector<unsigned char> target = {1, 2, 3};
  {
    FailingNodes failingNodes;
    FailingLargeBlocks failingBlocks(0);
    EXPECT_THROW(JobManagement::PackJobMessageData({4, 14}, target), std::bad_alloc);
  }
  EXPECT_EQ(target, (std::vector<unsigned char>{1, 2, 3}));
  JobManagement::PackJobMessageData({4, 14}, target);
  const std::string packet(target.begin(), target.end());
  EXPECT_NE(packet.find("<Module>4</Module><ErrorCode>14</ErrorCode>"), std::string::npos)
      << packet;
}

// A call whose memory cannot be had ends alike in the serializer that writes as it goes and in
// the tree serializer, and leaves both able to go on to the same document: the bytes written in
// place before the failure are taken back.
TEST(SerializersWithoutMemory, FailedCallEndsAlikeAndLeavesTheSameDocument) {
  using Serialization::Serializer;
  const std::string longName(300, 'n');
  const Common::WideString longText(600, 'x');
  // Made before memory runs out: only the serializers' own allocations fail.
  const MetaInfo longNamed(longName);
  const MetaInfo field("B");
  const MetaInfo unnamed("");
  const MetaInfo element("E");
  const struct {
    const char* what;
    std::function<void(Serializer&)> call;
  } cases[] = {
      {"an object named longer than the names kept in place",
       [&](Serializer& s) { s.BeginObject(longNamed); }},
      {"a field so named", [&](Serializer& s) { s.WriteUInt32(longNamed, 1u); }},
      {"a field whose text outgrows the document kept in place",
       [&](Serializer& s) { s.WriteWString(field, longText); }},
      {"the first text written again after a child",
       [&](Serializer& s) { s.WriteWString(unnamed, longText); }},
      {"the first text of an element without children",
       [&](Serializer& s) { s.BeginObject(element).WriteWString(unnamed, longText); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::uint32_t flags :
         {0u, static_cast<std::uint32_t>(Serialization::kIndentedXml)}) {
      SerializationTest::BothSerializers both(flags);
      both.Begin("A").Number("C", 1);
      both.Do([&](Serializer& s) {
        FailingLargeBlocks failing(128);
        c.call(s);
      });
      both.Number("D", 2).End().ExpectSame();
    }
  }
}

}  // namespace
