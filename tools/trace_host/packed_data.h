#pragma once
// Reads back the packed copy of an event's payload: a UTF-8 XML document, byte-order mark
// first, whose PackedObject element holds the Module and ErrorCode fields.

#include <cstdint>
#include <string>
#include <vector>

namespace TraceHost {

struct PackedData {
  bool byteOrderMark = false;  // the bytes EF BB BF came first
  std::string text;            // the document after the byte-order mark
  bool decoded = false;        // both fields found, each a decimal number of 32 bits
  std::uint32_t module = 0;
  std::uint32_t errorCode = 0;
};

PackedData DecodePackedData(const std::vector<unsigned char>& bytes);

}  // namespace TraceHost
