#pragma once
// The packet serializer for XML text that writes the document as the calls arrive, into bytes
// of its own that start inside the object, instead of building a tree first. It writes the
// bytes that XMLPacketSerializer writes for the same calls and the same flags, and refuses
// what that one refuses, with the same errors.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/non_copyable.h"
#include "serialization/inline_stack.h"
#include "serialization/serializer.h"
#include "serialization/xml_text_escaping.h"

namespace Serialization {

class XmlTextSerializer final : public Serializer, private Common::NonCopyable {
 public:
  // `formatFlags` as for CreatePacketSerializer, without kBinaryXml.
  explicit XmlTextSerializer(std::uint32_t formatFlags);

  Serializer& WriteBytes(const MetaInfo& meta, const std::vector<unsigned char>& value) override;
  Serializer& WriteUInt16(const MetaInfo& meta, const std::uint16_t& value) override;
  Serializer& WriteInt16(const MetaInfo& meta, const std::int16_t& value) override;
  Serializer& WriteString(const MetaInfo& meta, const std::string& value) override;
  Serializer& WriteInt64(const MetaInfo& meta, const std::int64_t& value) override;
  Serializer& WriteInt32(const MetaInfo& meta, const std::int32_t& value) override;
  Serializer& WriteUInt64(const MetaInfo& meta, const std::uint64_t& value) override;
  Serializer& WriteDouble(const MetaInfo& meta, const double& value) override;
  Serializer& WriteUInt32(const MetaInfo& meta, const std::uint32_t& value) override;
  Serializer& WriteWString(const MetaInfo& meta, const Common::WideString& value) override;
  Serializer& WriteError(const MetaInfo& meta, const Common::Error& value) override;
  Serializer& WriteUuid(const MetaInfo& meta, const Common::Uuid& value) override;
  Serializer& WriteUInt8(const MetaInfo& meta, std::uint8_t value) override;
  Serializer& WriteBool(const MetaInfo& meta, bool value) override;
  std::vector<unsigned char> GetPacket() override;
  MetaInfo GetCurrentMeta() override;
  Serializer& BeginObject(const MetaInfo& meta) override;
  Serializer& EndObject(const MetaInfo& meta) override;
  void SetContext(std::uint64_t value) override;
  std::uint64_t GetContext() override;
  ~XmlTextSerializer() override;

  // GetPacket into `packet`, whose contents it replaces: storage large enough is kept, so a
  // reused vector costs no allocation. On an allocation failure `packet` is left as it was.
  void CopyPacketInto(std::vector<unsigned char>& packet);

 private:
  enum class Kind : std::uint8_t {
    kElement,
    kComment,    // written whole when it ends; what it holds is never written
    kUnwritten,  // inside a comment
  };

  // Trivial, so that the stack's levels in place cost nothing until used; a new one is zero:
  // an element without children.
  struct OpenElement {
    std::size_t nameStart;  // in names_
    std::size_t nameSize;
    // Where the first text was written in the document once a child followed it.
    std::size_t textStart;
    std::size_t textEnd;
    int level;
    Kind kind;
    bool hasChildren;
  };

  // Everything an element adds to its parent before its own start tag; the kind it has.
  Kind OpenChild(std::string_view name);
  // "<name" and the version attribute; nothing for a comment or inside one.
  void WriteStartTag(Kind kind, const MetaInfo& meta);
  // The first text, followed by a child: from here on the element has content.
  void CloseStartTag(OpenElement& element);
  // What follows the start tag of an element without children, holding `text`, to its end.
  void WriteContentAndEnd(Kind kind, std::string_view name, XmlText::WideView text, int level);
  // The parent's next text after a written child at `level`: always empty, so a line break at
  // most.
  void AfterChild(int level);
  // The rest of the top element, and its place in its parent; pops it.
  void CloseTop();
  std::string_view NameOf(const OpenElement& element) const;

  // A value write: the element of a named meta, holding the text that `makeText` returns, or
  // the first text of the current element when the name is empty.
  template <typename MakeText>
  Serializer& WriteValue(const MetaInfo& meta, MakeText&& makeText);
  void AssignCurrentText(XmlText::WideView text);

  std::uint32_t flags_;
  std::uint64_t context_ = 0;
  // No current element: after an end of the root, or after the packet was taken.
  bool detached_ = false;
  bool spent_ = false;
  XmlText::ByteBuffer document_;
  // The names of the open elements, one after the other.
  XmlText::ByteBuffer names_;
  // The first text of the innermost written element while it can still change how it is
  // written: until a child follows it, or until a comment ends.
  Common::WideString pendingText_;
  InlineStack<OpenElement, 8> open_;
};

}  // namespace Serialization
