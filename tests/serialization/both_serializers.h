#pragma once
// The same calls made on the tree serializer and on the serializer that writes XML text as the
// calls arrive, with each call's outcome and the current element after it noted per
// serializer, so that a difference shows as two lists that differ.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "core/text.h"
#include "errors/error.h"
#include "packet_test_support.h"
#include "serialization/meta_info.h"
#include "serialization/xml_packet_serializer.h"
#include "serialization/xml_text_serializer.h"

namespace SerializationTest {

class BothSerializers {
 public:
  explicit BothSerializers(std::uint32_t flags) : tree_(flags), text_(flags) {}

  template <typename Call>
  BothSerializers& Do(const Call& call) {
    Note(tree_, call, treeOutcomes_);
    Note(text_, call, textOutcomes_);
    return *this;
  }

  BothSerializers& Begin(const char* name, std::uint64_t version = 0) {
    return Do([&](Serialization::Serializer& s) {
      s.BeginObject(Serialization::MetaInfo(name, version));
    });
  }
  BothSerializers& End(const char* name = "A") {
    return Do([&](Serialization::Serializer& s) { s.EndObject(Serialization::MetaInfo(name)); });
  }
  BothSerializers& Text(const char* name, const Common::WideString& text) {
    return Do(
        [&](Serialization::Serializer& s) { s.WriteWString(Serialization::MetaInfo(name), text); });
  }
  BothSerializers& Number(const char* name, std::uint32_t value) {
    return Do(
        [&](Serialization::Serializer& s) { s.WriteUInt32(Serialization::MetaInfo(name), value); });
  }
  BothSerializers& Packet() {
    return Do([&](Serialization::Serializer& s) {
      (&s == &tree_ ? treePacket_ : textPacket_) += AsString(s.GetPacket());
    });
  }

  // Takes the packets and compares everything noted.
  void ExpectSame() {
    Packet();
    EXPECT_EQ(textOutcomes_, treeOutcomes_);
    EXPECT_EQ(textPacket_, treePacket_);
    EXPECT_FALSE(treePacket_.empty()) << "the calls wrote no document";
  }

 private:
  template <typename Call>
  static void Note(Serialization::Serializer& serializer, const Call& call,
                   std::vector<std::string>& outcomes) {
    std::string outcome = "done";
    try {
      call(serializer);
    } catch (const Common::Error& error) {
      char text[64];
      std::snprintf(text, sizeof text, "error %08X at %016llX", error.code(),
                    static_cast<unsigned long long>(error.lineTag()));
      outcome = text;
    } catch (const std::bad_alloc&) {
      outcome = "no memory";
    }
    outcomes.push_back(outcome + ", current " + serializer.GetCurrentMeta().name);
  }

  Serialization::XMLPacketSerializer tree_;
  Serialization::XmlTextSerializer text_;
  std::vector<std::string> treeOutcomes_;
  std::vector<std::string> textOutcomes_;
  std::string treePacket_;
  std::string textPacket_;
};

}  // namespace SerializationTest
