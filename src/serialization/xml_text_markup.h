#pragma once
// The pieces of an element's XML text (xml_text_markup.cpp), shared by the writer of a packet
// tree and the serializer that writes as the calls arrive, so that both write the same bytes.

#include <cstddef>
#include <cstring>
#include <string_view>

#include "serialization/xml_text_escaping.h"

namespace Serialization::XmlText {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
// The name of an element written as a comment.
constexpr std::string_view kCommentName = "!--";
// The level of every element of a document that is not indented.
constexpr int kNoIndent = -1;

inline int ChildLevel(int level) { return level >= 0 ? level + 1 : kNoIndent; }

inline void AppendTabs(ByteBuffer& buffer, int count) {
  if (count <= 0) return;
  unsigned char* out = buffer.Room(static_cast<std::size_t>(count));
  std::memset(out, '\t', static_cast<std::size_t>(count));
  buffer.Commit(out + count);
}

// One attribute of a start tag, with the space before it.
void AppendAttribute(ByteBuffer& buffer, std::string_view name, WideView value);

// The whole comment element whose first text is `text`.
void AppendComment(ByteBuffer& buffer, WideView text);

// Text `first` or a later one of an element at `level`, `last` when no child follows it, with
// the line breaks and indentation around it.
void AppendContentText(ByteBuffer& buffer, WideView text, bool first, bool last, int level);

// The end tag of an element at `level`, indented.
inline void AppendEndTag(ByteBuffer& buffer, std::string_view name, int level) {
  AppendTabs(buffer, level);
  unsigned char* out = buffer.Room(name.size() + 3);
  out[0] = '<';
  out[1] = '/';
  CopyBytes(out + 2, name.data(), name.size());
  out[name.size() + 2] = '>';
  buffer.Commit(out + name.size() + 3);
}

}  // namespace Serialization::XmlText
