#pragma once
// One element of a packet tree. Its content runs text 0, child 0, text 1, child 1, ..., text n,
// so there is always one text more than there are children.
//
// A node and its lists take their memory from one resource: the heap by default, or the arena
// of the serializer that builds the tree. Every node remembers where it came from, so the plain
// delete of its owning pointer gives it back to the right place.

#include <map>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <vector>

#include "core/non_copyable.h"
#include "core/text.h"
#include "serialization/packet_arena.h"

namespace Serialization {

struct PacketNode : private Common::NonCopyable {
  std::string name;
  // std::string orders its keys byte-wise (unsigned), which both encodings rely on.
  std::pmr::map<std::string, Common::WideString> attributes;
  std::pmr::vector<std::unique_ptr<PacketNode>> children;
  std::pmr::vector<Common::WideString> texts;
  PacketNode* parent = nullptr;

  // The name is copied or moved once, straight into place.
  explicit PacketNode(const std::string& elementName,
                      std::pmr::memory_resource* memory = std::pmr::new_delete_resource());
  explicit PacketNode(std::string&& elementName,
                      std::pmr::memory_resource* memory = std::pmr::new_delete_resource());
  // Deletes the children without recursion, so a deep tree cannot exhaust the stack on the way
  // out, and without allocating. Relies on `parent` of every node in `children` naming its
  // holder, as AppendChild sets it.
  ~PacketNode();

  // Appends `child` at the end of the content, followed by a new empty text, and returns it.
  PacketNode& AppendChild(std::unique_ptr<PacketNode> child);

  // From the heap.
  static void* operator new(std::size_t size);
  // From `arena`; null when it has no memory left.
  static void* operator new(std::size_t size, PacketArena& arena, const std::nothrow_t&) noexcept;
  static void operator delete(void* node) noexcept;
  // Called when the constructor of an arena node throws.
  static void operator delete(void* node, PacketArena& arena, const std::nothrow_t&) noexcept;
};

}  // namespace Serialization
