#include "serialization/xml_text_serializer.h"

#include <memory_resource>
#include <string_view>

#include "serialization/packet_format.h"
#include "serialization/serializer_errors.h"
#include "serialization/value_text.h"
#include "serialization/xml_text_markup.h"

namespace Serialization {
namespace {

using XmlText::AppendAttribute;
using XmlText::AppendComment;
using XmlText::AppendContentText;
using XmlText::AppendEndTag;
using XmlText::AppendTabs;
using XmlText::ChildLevel;
using XmlText::kCommentName;
using XmlText::kDeclaration;
using XmlText::kLineBreak;
using XmlText::kNoIndent;
using XmlText::kUtf8ByteOrderMark;
using XmlText::WideView;

// The most that closing a value's element without its text takes: an empty comment and the
// line break after it. Kept free before the text is made, so that closing cannot fail.
constexpr std::size_t kEmptyCloseBytes = 16;

}  // namespace

XmlTextSerializer::XmlTextSerializer(std::uint32_t formatFlags)
    : flags_(formatFlags),
      document_(std::pmr::new_delete_resource()),
      names_(std::pmr::new_delete_resource()),
      open_(std::pmr::new_delete_resource()) {
  // Byte-order mark, declaration and root start tag as one piece, of which the flags take a
  // part, or two.
  static constexpr char kPrologue[] =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<XML_SERIALIZER";
  constexpr std::size_t kMark = sizeof kUtf8ByteOrderMark - 1;
  constexpr std::size_t kRootStart = kMark + sizeof kDeclaration - 1;
  static_assert(std::string_view(kPrologue).substr(kMark, kRootStart - kMark) == kDeclaration);
  static_assert(std::string_view(kPrologue).substr(kRootStart + 1) == kRootElementName);
  const std::string_view prologue(kPrologue, sizeof kPrologue - 1);
  const std::size_t first = (flags_ & kByteOrderMark) ? 0 : kMark;
  if (flags_ & kNoXmlDeclaration) {
    document_.Append(prologue.substr(first, kMark - first));
    document_.Append(prologue.substr(kRootStart));
  } else {
    document_.Append(prologue.substr(first));
  }
  const std::string_view root = kRootElementName;
  names_.Append(root);
  OpenElement& element = open_.Emplace();
  element.nameSize = root.size();
  element.level = (flags_ & kIndentedXml) ? 0 : kNoIndent;
  element.kind = Kind::kElement;
}

XmlTextSerializer::~XmlTextSerializer() = default;

std::string_view XmlTextSerializer::NameOf(const OpenElement& element) const {
  return {reinterpret_cast<const char*>(names_.Data()) + element.nameStart, element.nameSize};
}

XmlTextSerializer::Kind XmlTextSerializer::OpenChild(std::string_view name) {
  OpenElement& parent = open_.Top();
  if (parent.kind != Kind::kElement) return Kind::kUnwritten;
  if (!parent.hasChildren) {
    CloseStartTag(parent);
  } else if (parent.level >= 0) {
    AppendTabs(document_, parent.level + 1);
  }
  return name == kCommentName ? Kind::kComment : Kind::kElement;
}

void XmlTextSerializer::CloseStartTag(OpenElement& element) {
  document_.Append('>');
  element.textStart = document_.Size();
  AppendContentText(document_, pendingText_, true, false, element.level);
  element.textEnd = document_.Size();
  element.hasChildren = true;
}

void XmlTextSerializer::WriteStartTag(Kind kind, const MetaInfo& meta) {
  if (kind != Kind::kElement) return;
  document_.Append('<');
  document_.Append(meta.name);
  if (meta.version != 0) {
    DecimalUnits units;
    AppendAttribute(document_, VersionAttribute, units.Unsigned(meta.version));
  }
}

void XmlTextSerializer::WriteContentAndEnd(Kind kind, std::string_view name, WideView text,
                                           int level) {
  if (kind == Kind::kComment) {
    AppendComment(document_, text);
  } else if (text.empty()) {
    document_.Append(" />");
  } else {
    document_.Append('>');
    AppendContentText(document_, text, true, true, level);
    AppendEndTag(document_, name, level);
  }
}

void XmlTextSerializer::AfterChild(int level) {
  if (level >= 0) document_.Append(kLineBreak);
}

void XmlTextSerializer::CloseTop() {
  const OpenElement& element = open_.Top();
  const std::size_t documentSize = document_.Size();
  try {
    if (element.kind != Kind::kUnwritten) {
      if (element.kind == Kind::kComment || !element.hasChildren) {
        WriteContentAndEnd(element.kind, NameOf(element), pendingText_, element.level);
      } else {
        AppendEndTag(document_, NameOf(element), element.level);
      }
      if (open_.Size() > 1) AfterChild(element.level);
    }
  } catch (...) {
    document_.Truncate(documentSize);
    throw;
  }
  if (element.kind != Kind::kUnwritten) pendingText_.clear();
  names_.Truncate(element.nameStart);
  open_.Pop();  // `element` goes with it
}

Serializer& XmlTextSerializer::BeginObject(const MetaInfo& meta) {
  if (meta.name.empty()) return *this;
  if (detached_) RaiseInconsistent(kTagBeginWithoutCurrent);
  OpenElement& parent = open_.Top();
  const bool hadChildren = parent.hasChildren;
  const Kind parentKind = parent.kind;
  const int level = ChildLevel(parent.level);
  const std::size_t documentSize = document_.Size();
  const std::size_t namesSize = names_.Size();
  WithElementMemory(kTagNodeNotCreated, [&] {
    try {
      const Kind kind = OpenChild(meta.name);
      WriteStartTag(kind, meta);
      names_.Append(meta.name);
      // Filled in place: `parent` may move with the stack's deeper levels.
      OpenElement& element = open_.Emplace();
      element.nameStart = namesSize;
      element.nameSize = meta.name.size();
      element.level = level;
      element.kind = kind;
    } catch (...) {
      document_.Truncate(documentSize);
      names_.Truncate(namesSize);
      parent.hasChildren = hadChildren;
      throw;
    }
  });
  if (parentKind == Kind::kElement) pendingText_.clear();
  return *this;
}

Serializer& XmlTextSerializer::EndObject(const MetaInfo& meta) {
  if (meta.name.empty()) return *this;
  // The name is not compared with the element being closed: only the depth must match.
  if (!detached_ && open_.Size() == 1) detached_ = true;
  if (detached_) RaiseInconsistent(kTagEndWithoutBegin);
  CloseTop();
  return *this;
}

template <typename MakeText>
Serializer& XmlTextSerializer::WriteValue(const MetaInfo& meta, MakeText&& makeText) {
  if (meta.name.empty()) {
    if (detached_) RaiseInconsistent(kTagValueWithoutCurrent);
    const auto& text = makeText();
    AssignCurrentText(text);
    return *this;
  }
  if (detached_) RaiseInconsistent(kTagBeginWithoutCurrent);
  OpenElement& parent = open_.Top();
  const bool hadChildren = parent.hasChildren;
  const std::size_t documentSize = document_.Size();
  const Kind kind = WithElementMemory(kTagNodeNotCreated, [&] {
    try {
      const Kind opened = OpenChild(meta.name);
      WriteStartTag(opened, meta);
      document_.Room(kEmptyCloseBytes);
      return opened;
    } catch (...) {
      document_.Truncate(documentSize);
      parent.hasChildren = hadChildren;
      throw;
    }
  });
  if (parent.kind == Kind::kElement) pendingText_.clear();
  if (kind == Kind::kUnwritten) return *this;
  const int level = ChildLevel(parent.level);
  const std::size_t startTagEnd = document_.Size();
  try {
    const auto& text = makeText();
    WriteContentAndEnd(kind, meta.name, text, level);
    AfterChild(level);
  } catch (...) {
    // The element stays, empty, as when its text cannot be had.
    document_.Truncate(startTagEnd);
    WriteContentAndEnd(kind, meta.name, WideView(), level);
    AfterChild(level);
    throw;
  }
  return *this;
}

void XmlTextSerializer::AssignCurrentText(WideView text) {
  OpenElement& element = open_.Top();
  if (element.kind == Kind::kUnwritten) return;
  if (element.kind == Kind::kComment || !element.hasChildren) {
    pendingText_.assign(text);
    return;
  }
  // Children follow the first text already: it is written again in its place.
  const std::size_t written = document_.Size();
  try {
    AppendContentText(document_, text, true, false, element.level);
  } catch (...) {
    document_.Truncate(written);
    throw;
  }
  const std::size_t size = document_.Size() - written;
  document_.ReplaceWithTail(element.textStart, element.textEnd - element.textStart, written);
  element.textEnd = element.textStart + size;
}

Serializer& XmlTextSerializer::WriteBytes(const MetaInfo& meta,
                                          const std::vector<unsigned char>& value) {
  // No bytes assign nothing: the current element keeps its text.
  if (value.empty() && meta.name.empty()) {
    if (detached_) RaiseInconsistent(kTagValueWithoutCurrent);
    return *this;
  }
  return WriteValue(meta, [&value] { return BytesText(value); });
}

Serializer& XmlTextSerializer::WriteUInt16(const MetaInfo& meta, const std::uint16_t& value) {
  DecimalUnits units;
  return WriteValue(meta, [&] { return units.Unsigned(value); });
}

Serializer& XmlTextSerializer::WriteInt16(const MetaInfo& meta, const std::int16_t& value) {
  DecimalUnits units;
  return WriteValue(meta, [&] { return units.Signed(value); });
}

Serializer& XmlTextSerializer::WriteString(const MetaInfo& meta, const std::string& value) {
  return WriteValue(meta, [&value] { return WidenedBytes(value.c_str()); });
}

Serializer& XmlTextSerializer::WriteInt64(const MetaInfo& meta, const std::int64_t& value) {
  DecimalUnits units;
  return WriteValue(meta, [&] { return units.Signed(value); });
}

Serializer& XmlTextSerializer::WriteInt32(const MetaInfo& meta, const std::int32_t& value) {
  DecimalUnits units;
  return WriteValue(meta, [&] { return units.Signed(value); });
}

Serializer& XmlTextSerializer::WriteUInt64(const MetaInfo& meta, const std::uint64_t& value) {
  DecimalUnits units;
  return WriteValue(meta, [&] { return units.Unsigned(value); });
}

Serializer& XmlTextSerializer::WriteDouble(const MetaInfo& meta, const double& value) {
  return WriteValue(meta, [value] { return FixedDoubleText(value); });
}

Serializer& XmlTextSerializer::WriteUInt32(const MetaInfo& meta, const std::uint32_t& value) {
  DecimalUnits units;
  return WriteValue(meta, [&] { return units.Unsigned(value); });
}

Serializer& XmlTextSerializer::WriteWString(const MetaInfo& meta, const Common::WideString& value) {
  return WriteValue(meta, [&value] { return WideView(value); });
}

Serializer& XmlTextSerializer::WriteError(const MetaInfo& meta, const Common::Error& value) {
  return WriteValue(meta, [&value] { return PackedErrorText(value); });
}

Serializer& XmlTextSerializer::WriteUuid(const MetaInfo& meta, const Common::Uuid& value) {
  return WriteValue(meta, [&value] { return UuidText(value); });
}

Serializer& XmlTextSerializer::WriteUInt8(const MetaInfo& meta, std::uint8_t value) {
  DecimalUnits units;
  return WriteValue(meta, [&] { return units.Unsigned(value); });
}

Serializer& XmlTextSerializer::WriteBool(const MetaInfo& meta, bool value) {
  DecimalUnits units;
  return WriteValue(meta, [&] { return units.Unsigned(value ? 1 : 0); });
}

void XmlTextSerializer::CopyPacketInto(std::vector<unsigned char>& packet) {
  if (spent_) {
    packet.clear();
    return;
  }
  spent_ = true;
  detached_ = true;
  // The elements still open end here, as the tree's writer ends them.
  while (!open_.Empty()) CloseTop();
  document_.Append(kLineBreak);
  packet.assign(document_.Data(), document_.Data() + document_.Size());
}

std::vector<unsigned char> XmlTextSerializer::GetPacket() {
  std::vector<unsigned char> packet;
  CopyPacketInto(packet);
  return packet;
}

MetaInfo XmlTextSerializer::GetCurrentMeta() {
  if (detached_) return MetaInfo();
  return MetaInfo(std::string(NameOf(open_.Top())));
}

void XmlTextSerializer::SetContext(std::uint64_t value) { context_ = value; }

std::uint64_t XmlTextSerializer::GetContext() { return context_; }

}  // namespace Serialization
