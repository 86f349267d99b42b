#include "serialization/xml_text_markup.h"

namespace Serialization::XmlText {
namespace {

bool IsSpace(Common::WideChar c) { return c == 0x20; }

}  // namespace

void AppendAttribute(ByteBuffer& buffer, std::string_view name, WideView value) {
  buffer.Append(' ');
  buffer.Append(name);
  buffer.Append("=\"");
  AppendEscaped(buffer, value, ValueContext::kAttribute);
  buffer.Append('"');
}

void AppendComment(ByteBuffer& buffer, WideView text) {
  buffer.Append('<');
  buffer.Append(kCommentName);
  buffer.Append(' ');
  AppendCommentText(buffer, text);
  buffer.Append(" -->");
}

void AppendContentText(ByteBuffer& buffer, WideView text, bool first, bool last, int level) {
  const bool pretty = level >= 0;
  // A space at the edge of a text next to a child turns into the line break before or after
  // that child.
  bool breakAfter = pretty;
  if (!last && !text.empty() && IsSpace(text.back())) {
    text.remove_suffix(1);
    breakAfter = true;
  }
  if (!text.empty()) {
    if (!first && text.size() >= 2 && IsSpace(text.front())) {
      text.remove_prefix(1);
      buffer.Append(kLineBreak);
      AppendTabs(buffer, level + 1);
    } else if (pretty) {
      buffer.Append(kLineBreak);
      AppendTabs(buffer, level + 1);
    }
    // Only a text with a line feed can go as CDATA: the escaping finds it on its way.
    const std::size_t start = buffer.Size();
    if (AppendEscaped(buffer, text, ValueContext::kText) && FitsCdata(text)) {
      buffer.Truncate(start);
      AppendCdata(buffer, text);
    }
  }
  if (breakAfter) {
    buffer.Append(kLineBreak);
    if (!last) AppendTabs(buffer, level + 1);
  }
}

}  // namespace Serialization::XmlText
