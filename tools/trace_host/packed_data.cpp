#include "packed_data.h"

#include <charconv>

namespace TraceHost {
namespace {

// The decimal number between <name> and </name> inside `scope`.
bool Field(const std::string& scope, const std::string& name, std::uint32_t& value) {
  const std::string open = "<" + name + ">";
  const std::size_t begin = scope.find(open);
  if (begin == std::string::npos) return false;
  const std::size_t first = begin + open.size();
  const std::size_t last = scope.find("</" + name + ">", first);
  if (last == std::string::npos || last == first) return false;
  const auto [end, error] = std::from_chars(scope.data() + first, scope.data() + last, value);
  return error == std::errc() && end == scope.data() + last;
}

}  // namespace

PackedData DecodePackedData(const std::vector<unsigned char>& bytes) {
  PackedData packed;
  std::string text(bytes.begin(), bytes.end());
  packed.byteOrderMark = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  packed.text = packed.byteOrderMark ? text.substr(3) : text;
  const std::size_t begin = packed.text.find("<PackedObject>");
  const std::size_t end = packed.text.find("</PackedObject>");
  if (begin != std::string::npos && end != std::string::npos && begin < end) {
    const std::string object = packed.text.substr(begin, end - begin);
    packed.decoded =
        Field(object, "Module", packed.module) && Field(object, "ErrorCode", packed.errorCode);
  }
  return packed;
}

}  // namespace TraceHost
