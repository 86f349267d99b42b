// Drives the tree serializer and the serializer that writes XML text as the calls arrive with the
// same calls that the input spells, in any order, ends of the root and calls after the packet
// among them. After every call both must have ended alike (done, the same error with the same
// line tag, or no memory) and have the same current element; the packets must be equal byte for
// byte.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "errors/error.h"
#include "fuzz_input.h"
#include "serialization/xml_packet_serializer.h"
#include "serialization/xml_text_serializer.h"
#include "serializer_call_input.h"

namespace {

using FuzzSupport::Input;
using FuzzSupport::kElementNameCount;
using FuzzSupport::kElementNames;
using Serialization::MetaInfo;
using Serialization::Serializer;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

MetaInfo ReadMeta(Input& input) {
  const std::uint8_t b = input.Byte();
  return MetaInfo(kElementNames[(b & 0x7F) % kElementNameCount], (b & 0x80) ? input.Bits(8) : 0);
}

template <typename Call>
std::string Outcome(Serializer& serializer, const Call& call) {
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
  return outcome + ", current " + serializer.GetCurrentMeta().name;
}

class Both {
 public:
  explicit Both(std::uint32_t flags) : tree_(flags), text_(flags) {}

  template <typename Call>
  void Do(const Call& call) {
    const std::string tree = Outcome(tree_, call);
    const std::string text = Outcome(text_, call);
    if (tree != text) Fail("the tree serializer: " + tree + "\nthe text serializer: " + text);
  }

  // The packets of both, which must be equal; empty once taken.
  void ComparePackets() {
    const std::vector<unsigned char> tree = tree_.GetPacket();
    const std::vector<unsigned char> text = text_.GetPacket();
    if (tree != text) {
      Fail("packets differ\ntree: " + std::string(tree.begin(), tree.end()) +
           "\ntext: " + std::string(text.begin(), text.end()));
    }
  }

 private:
  Serialization::XMLPacketSerializer tree_;
  Serialization::XmlTextSerializer text_;
};

// One value write of the kind `op` chooses, with its value from the input.
void ValueWrite(std::uint8_t op, Input& input, Both& both) {
  const MetaInfo meta = ReadMeta(input);
  switch (op) {
    case 0: {
      std::vector<unsigned char> bytes(input.Byte() % 48);
      for (unsigned char& b : bytes) b = input.Byte();
      return both.Do([&](Serializer& s) { s.WriteBytes(meta, bytes); });
    }
    case 1: {
      const auto value = static_cast<std::uint16_t>(input.Bits(2));
      return both.Do([&](Serializer& s) { s.WriteUInt16(meta, value); });
    }
    case 2: {
      const auto value = static_cast<std::int16_t>(input.Bits(2));
      return both.Do([&](Serializer& s) { s.WriteInt16(meta, value); });
    }
    case 3: {
      std::string value;
      for (std::size_t length = input.Byte() % 24; length > 0; --length)
        value.push_back(static_cast<char>(input.Byte()));
      return both.Do([&](Serializer& s) { s.WriteString(meta, value); });
    }
    case 4: {
      const auto value = static_cast<std::int64_t>(input.Bits(8));
      return both.Do([&](Serializer& s) { s.WriteInt64(meta, value); });
    }
    case 5: {
      const auto value = static_cast<std::int32_t>(input.Bits(4));
      return both.Do([&](Serializer& s) { s.WriteInt32(meta, value); });
    }
    case 6: {
      const std::uint64_t value = input.Bits(8);
      return both.Do([&](Serializer& s) { s.WriteUInt64(meta, value); });
    }
    case 7: {
      const std::uint64_t bits = input.Bits(8);
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return both.Do([&](Serializer& s) { s.WriteDouble(meta, value); });
    }
    case 8: {
      const auto value = static_cast<std::uint32_t>(input.Bits(4));
      return both.Do([&](Serializer& s) { s.WriteUInt32(meta, value); });
    }
    case 9: {
      const Common::WideString value = input.PacketText();
      return both.Do([&](Serializer& s) { s.WriteWString(meta, value); });
    }
    case 10: {
      const Common::Error value = FuzzSupport::ReadError(input);
      return both.Do([&](Serializer& s) { s.WriteError(meta, value); });
    }
    case 11: {
      Common::Uuid value;
      value.data1 = static_cast<std::uint32_t>(input.Bits(4));
      value.data2 = static_cast<std::uint16_t>(input.Bits(2));
      value.data3 = static_cast<std::uint16_t>(input.Bits(2));
      for (std::uint8_t& b : value.data4) b = input.Byte();
      return both.Do([&](Serializer& s) { s.WriteUuid(meta, value); });
    }
    case 12: {
      const std::uint8_t value = input.Byte();
      return both.Do([&](Serializer& s) { s.WriteUInt8(meta, value); });
    }
    default: {
      const bool value = (input.Byte() & 1) != 0;
      return both.Do([&](Serializer& s) { s.WriteBool(meta, value); });
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  // Binary XML has no text form: the low three bits only.
  Both both(input.Byte() & 7u);
  while (!input.Empty()) {
    const std::uint8_t op = input.Byte() % 18;
    if (op == 14) {
      const MetaInfo meta = ReadMeta(input);
      both.Do([&](Serializer& s) { s.BeginObject(meta); });
    } else if (op == 15) {
      const MetaInfo meta(kElementNames[input.Byte() % kElementNameCount]);
      both.Do([&](Serializer& s) { s.EndObject(meta); });
    } else if (op == 16) {
      const std::uint64_t context = input.Bits(8);
      both.Do([&](Serializer& s) {
        s.SetContext(context);
        if (s.GetContext() != context) Fail("context changed");
      });
    } else if (op == 17) {
      // Rarely, the packet in the middle: every call after it is refused.
      if (input.Byte() == 0xA5) both.ComparePackets();
    } else {
      ValueWrite(op, input, both);
    }
  }
  both.ComparePackets();
  both.ComparePackets();
  return 0;
}
