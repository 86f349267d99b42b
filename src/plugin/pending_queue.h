#pragma once
// The events that wait for a handler: a growable array held by value, oldest first.
//
// Growth is to one and a half times the capacity (or to the size needed, if larger), so single
// appends see capacities 1, 2, 3, 4, 6, 9, ... An append either succeeds or leaves the queue
// exactly as it was. Emptying keeps the storage for the next round of events.

#include <cstddef>
#include <new>
#include <type_traits>

#include "core/non_copyable.h"

namespace Plugin {

template <class T>
class PendingQueue : private Common::NonCopyable {
 public:
  constexpr PendingQueue() = default;
  ~PendingQueue() { Release(); }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t index) { return elements_[index]; }
  const T& operator[](std::size_t index) const { return elements_[index]; }

  // Appends a copy of `value`. On any exception (no memory, a failing copy) the queue keeps
  // exactly the elements it held before.
  void Append(const T& value) {
    if (size_ < capacity_) {
      new (elements_ + size_) T(value);
      ++size_;
      return;
    }
    std::size_t grown = capacity_ + capacity_ / 2;
    if (grown < size_ + 1) grown = size_ + 1;
    T* storage = Allocate(grown);
    bool appended = false;
    std::size_t relocated = 0;
    try {
      new (storage + size_) T(value);
      appended = true;
      for (; relocated < size_; ++relocated)
        new (storage + relocated) T(Relocated(elements_[relocated]));
    } catch (...) {
      DestroyRange(storage, relocated);
      if (appended) storage[size_].~T();
      Deallocate(storage);
      throw;
    }
    DestroyRange(elements_, size_);
    Deallocate(elements_);
    elements_ = storage;
    capacity_ = grown;
    ++size_;
  }

  // Destroys the elements in queue order; the storage stays.
  void Clear() {
    DestroyRange(elements_, size_);
    size_ = 0;
  }

  // Destroys the elements and frees the storage.
  void Release() {
    Clear();
    Deallocate(elements_);
    elements_ = nullptr;
    capacity_ = 0;
  }

 private:
  // Moving is only used when it cannot fail, so that a failed growth leaves the old elements whole.
  static auto Relocated(T& element) ->
      typename std::conditional<std::is_nothrow_move_constructible<T>::value, T&&, const T&>::type {
    return static_cast<typename std::conditional<std::is_nothrow_move_constructible<T>::value, T&&,
                                                 const T&>::type>(element);
  }
  static_assert(alignof(T) <= alignof(std::max_align_t), "plain operator new suffices");
  static T* Allocate(std::size_t count) {
    return static_cast<T*>(::operator new(count * sizeof(T)));
  }
  static void Deallocate(T* storage) { ::operator delete(storage); }
  static void DestroyRange(T* elements, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) elements[i].~T();
  }

  T* elements_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace Plugin
