#include "packed_identity/packed_identity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using JobManagement::JobMessageEventData;
using JobManagement::PackJobMessageData;

std::string Packed(const JobMessageEventData& payload) {
  std::vector<unsigned char> bytes;
  PackJobMessageData(payload, bytes);
  return std::string(bytes.begin(), bytes.end());
}

TEST(PackJobMessageData, PacketHoldsModuleAndCodeInDecimal) {
  const struct {
    JobMessageEventData payload;
    const char* fields;
    // clang-format off
  } cases[] = {
      {{4, 14}, "<Module>4</Module><ErrorCode>14</ErrorCode>"},
      {{0, 0}, "<Module>0</Module><ErrorCode>0</ErrorCode>"},
      {{4294967295u, 4294967295u},
       "<Module>4294967295</Module><ErrorCode>4294967295</ErrorCode>"},
      {{5, 18}, "<Module>5</Module><ErrorCode>18</ErrorCode>"},
      {{7, 300}, "<Module>7</Module><ErrorCode>300</ErrorCode>"},
      {{7, 301}, "<Module>7</Module><ErrorCode>301</ErrorCode>"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    EXPECT_EQ(Packed(c.payload), std::string("\xEF\xBB\xBF") +
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" +
                                     "<XML_SERIALIZER><PackedObject>" + c.fields +
                                     "</PackedObject></XML_SERIALIZER>\r\n");
  }
}

TEST(PackJobMessageData, ReplacesTheTargetKeepingItsStorage) {
  std::vector<unsigned char> target(4096, 0xAA);
  const unsigned char* storage = target.data();
  PackJobMessageData({4, 14}, target);
  EXPECT_EQ(std::string(target.begin(), target.end()), Packed({4, 14}));
  EXPECT_EQ(target.data(), storage);

  std::vector<unsigned char> small(3, 0xAA);
  PackJobMessageData({4, 14}, small);
  EXPECT_EQ(std::string(small.begin(), small.end()), Packed({4, 14}));
}

}  // namespace
