#include "resource_archive/resource_strings.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "errors/utf8.h"

namespace ResourceArchive {
namespace {

constexpr unsigned char kHeader[] = {'B', 'X', 'M', 'L', 0x01, 0x01};
constexpr char kRootName[] = "resource";
constexpr char kStringName[] = "string";
constexpr char kNameAttribute[] = "name";

// Reads the document's primitives; every read checks the bytes left first.
class Cursor {
 public:
  Cursor(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return position_ == size_; }

  bool Byte(unsigned char& value) {
    if (position_ == size_) return false;
    value = data_[position_++];
    return true;
  }

  // At most 32 bits in at most five groups of seven.
  bool Varint(std::uint32_t& value) {
    std::uint64_t result = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      unsigned char group;
      if (!Byte(group)) return false;
      result |= std::uint64_t{group & 0x7Fu} << shift;
      if ((group & 0x80) == 0) {
        if (result > UINT32_MAX) return false;
        value = static_cast<std::uint32_t>(result);
        return true;
      }
    }
    return false;
  }

  bool Bytes(std::size_t count, const unsigned char*& bytes) {
    if (size_ - position_ < count) return false;
    bytes = data_ + position_;
    position_ += count;
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Names and raw values point into the document, which outlives the reading.
struct ElementHeader {
  std::string_view name;
  bool hasName = false;        // has the attribute "name"
  std::string_view nameValue;  // its UTF-8 bytes
  std::uint32_t textCount = 0;
  Common::WideString firstText;
};

class DocumentReader {
 public:
  DocumentReader(const unsigned char* data, std::size_t size) : in_(data, size) {}

  bool Read(std::map<std::string, Common::WideString, std::less<>>& strings) {
    const unsigned char* header;
    if (!in_.Bytes(sizeof kHeader, header) || std::memcmp(header, kHeader, sizeof kHeader) != 0)
      return false;
    ElementHeader root;
    if (!Element(root) || root.name != kRootName) return false;

    // The open elements, innermost last, each with the number of children still to come.
    // Iterative, so that deep nesting costs memory in proportion to the input, not stack.
    std::vector<std::uint32_t> open{root.textCount - 1};
    Common::WideString ignored;
    while (!open.empty()) {
      if (open.back() == 0) {
        open.pop_back();
        // The text that follows a child in its parent.
        if (!open.empty() && !Text(ignored)) return false;
        continue;
      }
      --open.back();
      ElementHeader child;
      if (!Element(child)) return false;
      if (open.size() == 1 && child.name == kStringName && child.hasName && child.textCount == 1)
        strings.emplace(child.nameValue, std::move(child.firstText));
      open.push_back(child.textCount - 1);
    }
    return in_.AtEnd();
  }

 private:
  bool Name(std::string_view& name) {
    std::uint32_t index;
    if (!in_.Varint(index)) return false;
    if (index < names_.size()) {
      name = names_[index];
      return true;
    }
    if (index != names_.size()) return false;  // a new name takes the next index
    std::uint32_t length;
    const unsigned char* bytes;
    if (!in_.Varint(length) || !in_.Bytes(length, bytes)) return false;
    name = std::string_view(reinterpret_cast<const char*>(bytes), length);
    names_.push_back(name);
    return true;
  }

  // UTF-8 as the writer makes it: per code unit, no NUL.
  bool Utf8(std::string_view& raw, Common::WideString& text) {
    std::uint32_t length;
    const unsigned char* bytes;
    if (!in_.Varint(length) || !in_.Bytes(length, bytes)) return false;
    if (std::memchr(bytes, 0, length) != nullptr) return false;
    raw = std::string_view(reinterpret_cast<const char*>(bytes), length);
    text.clear();
    return Common::DecodeUtf8(bytes, length, [&](Common::WideChar unit) { text.push_back(unit); });
  }

  bool Text(Common::WideString& text) {
    std::string_view raw;
    return Utf8(raw, text);
  }

  // Name, attributes, text count and the first text; the children are the caller's.
  bool Element(ElementHeader& element) {
    unsigned char attributeCount;
    if (!Name(element.name) || !in_.Byte(attributeCount)) return false;
    std::string_view attribute;
    Common::WideString value;
    for (unsigned i = 0; i < attributeCount; ++i) {
      std::string_view raw;
      if (!Name(attribute) || !Utf8(raw, value)) return false;
      if (attribute == kNameAttribute && !element.hasName) {
        element.hasName = true;
        element.nameValue = raw;
      }
    }
    // There is always one text more than there are children.
    return in_.Varint(element.textCount) && element.textCount != 0 && Text(element.firstText);
  }

  Cursor in_;
  std::vector<std::string_view> names_;
};

}  // namespace

bool ResourceStrings::Parse(const unsigned char* document, std::size_t size) {
  strings_.clear();
  std::map<std::string, Common::WideString, std::less<>> strings;
  if (!DocumentReader(document, size).Read(strings)) return false;
  strings_ = std::move(strings);
  return true;
}

const Common::WideString* ResourceStrings::Find(std::string_view name) const {
  const auto found = strings_.find(name);
  return found != strings_.end() ? &found->second : nullptr;
}

}  // namespace ResourceArchive
