#pragma once
// A stack whose first levels live inside it and whose deeper ones come from a memory resource:
// the open elements of a packet are a few levels deep, but as deep as memory allows.

#include <cstddef>
#include <memory_resource>
#include <vector>

#include "core/non_copyable.h"

namespace Serialization {

template <typename Element, std::size_t kInPlace>
class InlineStack : private Common::NonCopyable {
 public:
  explicit InlineStack(std::pmr::memory_resource* memory) : deeper_(memory) {}

  bool Empty() const { return count_ == 0; }
  std::size_t Size() const { return count_; }
  Element& Top() { return count_ <= kInPlace ? shallow_[count_ - 1] : deeper_.back(); }
  // Leaves the stack as it was when the memory for a deeper level cannot be had.
  void Push(const Element& element) {
    if (count_ < kInPlace) {
      shallow_[count_] = element;
    } else {
      deeper_.push_back(element);
    }
    ++count_;
  }
  // A new top, value-initialised, for the caller to fill in place; as Push when memory is out.
  Element& Emplace() {
    if (count_ < kInPlace) {
      shallow_[count_] = Element();
      return shallow_[count_++];
    }
    Element& element = deeper_.emplace_back();
    ++count_;
    return element;
  }
  void Pop() {
    if (count_ > kInPlace) deeper_.pop_back();
    --count_;
  }

 private:
  Element shallow_[kInPlace];
  std::pmr::vector<Element> deeper_;
  std::size_t count_ = 0;
};

}  // namespace Serialization
