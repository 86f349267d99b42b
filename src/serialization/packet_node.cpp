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

// Ahead of every node: the arena it came from, null for the heap; padded so the node keeps the
// strictest alignment.
struct NodeOrigin {
  alignas(std::max_align_t) PacketArena* arena;
};

void* WithOrigin(void* memory, PacketArena* arena) {
  if (memory == nullptr) return nullptr;
  static_cast<NodeOrigin*>(memory)->arena = arena;
  return static_cast<NodeOrigin*>(memory) + 1;
}

NodeOrigin* OriginOf(void* node) { return static_cast<NodeOrigin*>(node) - 1; }

}  // namespace

void* PacketNode::operator new(std::size_t size) {
  return WithOrigin(::operator new(sizeof(NodeOrigin) + size), nullptr);
}

void* PacketNode::operator new(std::size_t size, PacketArena& arena,
                               const std::nothrow_t&) noexcept {
  return WithOrigin(arena.TryAllocate(sizeof(NodeOrigin) + size, alignof(NodeOrigin)), &arena);
}

void PacketNode::operator delete(void* node) noexcept {
  if (node == nullptr) return;
  NodeOrigin* origin = OriginOf(node);
  // Arena memory goes back with the whole arena.
  if (origin->arena == nullptr) ::operator delete(origin);
}

void PacketNode::operator delete(void*, PacketArena&, const std::nothrow_t&) noexcept {}

PacketNode::PacketNode(const std::string& elementName, std::pmr::memory_resource* memory)
    : name(elementName), attributes(memory), children(memory), texts(1, memory) {}

PacketNode::PacketNode(std::string&& elementName, std::pmr::memory_resource* memory)
    : name(std::move(elementName)), attributes(memory), children(memory), texts(1, memory) {}

PacketNode::~PacketNode() {
  // The tree is its own stack: go down the last children to a leaf, delete it (it has no
  // children, so its destructor does no work), and climb back through `parent`. Nothing is
  // allocated, so the teardown also works while unwinding from an allocation failure.
  PacketNode* node = this;
  for (;;) {
    auto& list = node->children;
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
