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
  // The tree is its own stack: go down the last children to a leaf, delete it (it has no
  // children, so its destructor does no work), and climb back through `parent`. Nothing is
  // allocated, so the teardown also works while unwinding from an allocation failure.
  PacketNode* node = this;
  for (;;) {
    std::vector<std::unique_ptr<PacketNode>>& list = node->children;
    if (list.empty()) {
      if (node == this) return;
      node = node->parent;
      continue;
    }
    PacketNode* last = list.back().get();
    if (last != nullptr && !last->children.empty()) {
      node = last;
    } else {
      list.pop_back();  // null when its new owner took the child out of the tree
    }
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
