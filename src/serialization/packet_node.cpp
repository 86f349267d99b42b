#include "serialization/packet_node.h"

#include <algorithm>
#include <utility>

namespace Serialization {
namespace {

// Growth by doubling: reserving exactly one more element would move the whole list on every
// append, and most objects hold a few fields.
template <typename List>
void ReserveOneMore(List& list) {
  if (list.size() == list.capacity()) list.reserve(std::max<std::size_t>(4, 2 * list.capacity()));
}

}  // namespace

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
  ReserveOneMore(children);
  ReserveOneMore(texts);
  child->parent = this;
  texts.emplace_back();
  children.push_back(std::move(child));
  return *children.back();
}

}  // namespace Serialization
