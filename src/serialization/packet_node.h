#pragma once
// One element of a packet tree. Its content runs text 0, child 0, text 1, child 1, ..., text n,
// so there is always one text more than there are children.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/non_copyable.h"
#include "core/text.h"

namespace Serialization {

struct PacketNode : private Common::NonCopyable {
  std::string name;
  // std::string orders its keys byte-wise (unsigned), which both encodings rely on.
  std::map<std::string, Common::WideString> attributes;
  std::vector<std::unique_ptr<PacketNode>> children;
  std::vector<Common::WideString> texts;
  PacketNode* parent = nullptr;

  explicit PacketNode(std::string elementName);
  // Deletes the children without recursion, so a deep tree cannot exhaust the stack on the way
  // out, and without allocating. Relies on `parent` of every node in `children` naming its
  // holder, as AppendChild sets it.
  ~PacketNode();

  // Appends `child` at the end of the content, followed by a new empty text, and returns it.
  PacketNode& AppendChild(std::unique_ptr<PacketNode> child);
};

}  // namespace Serialization
