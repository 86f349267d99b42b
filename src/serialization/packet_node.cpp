#include "serialization/packet_node.h"

#include <utility>

namespace Serialization {

PacketNode::PacketNode(std::string elementName) : name(std::move(elementName)), texts(1) {}

PacketNode::~PacketNode() {
  // Children whose own children are detached first die with empty child lists; the detached
  // grandchildren wait in `pending`, in document order, until their turn.
  std::vector<std::unique_ptr<PacketNode>> pending = std::move(children);
  for (std::size_t next = 0; next < pending.size(); ++next) {
    if (!pending[next]) continue;  // a child taken out of the tree by its new owner
    std::vector<std::unique_ptr<PacketNode>>& grandchildren = pending[next]->children;
    for (std::unique_ptr<PacketNode>& grandchild : grandchildren) {
      pending.push_back(std::move(grandchild));
    }
    grandchildren.clear();
    pending[next].reset();
  }
}

PacketNode& PacketNode::AppendChild(std::unique_ptr<PacketNode> child) {
  // Both vectors grow before either changes, so a failed allocation leaves the node as it was.
  children.reserve(children.size() + 1);
  texts.reserve(texts.size() + 1);
  child->parent = this;
  texts.emplace_back();
  children.push_back(std::move(child));
  return *children.back();
}

}  // namespace Serialization
