#pragma once
// The host's view of Common::Error, the error handle that the library throws and that the error
// trace callback and GetLongErrorText read: one pointer to an ErrorRecord, null for the empty
// handle, no virtual functions. Copying adds a reference, destruction releases one; releasing
// the last one calls the record's own Destroy, so a record is freed by the module that made
// it. An error thrown by the library is caught as `const Common::Error&`.
//
// Threads: the count is atomic, so copies of one handle may live and die on any threads; one
// handle object itself is used by one thread at a time.
//
// The library defines the same class with its creation operations in its own sources; a
// translation unit of the library never includes this header.

#include <cstdint>

#include "hollin/error_record.h"

namespace Common {

class Error {
 public:
  Error() noexcept = default;
  // Adds one reference to `record` (null gives the empty handle): for a record made with
  // refCount 0, or one whose references are all held elsewhere.
  explicit Error(ErrorRecord* record) noexcept : record_(record) { Retain(record_); }
  // Takes over a reference that `record` already holds for the caller, such as a record made
  // with refCount 1 or one returned by Clone; nothing is added.
  static Error Adopt(ErrorRecord* record) noexcept { return Error(record, AdoptTag{}); }
  Error(const Error& other) noexcept : record_(other.record_) { Retain(record_); }
  Error& operator=(const Error& other) noexcept {
    Retain(other.record_);
    Release(record_);
    record_ = other.record_;
    return *this;
  }
  ~Error() { Release(record_); }

  ErrorRecord* Record() const noexcept { return record_; }
  bool IsEmpty() const noexcept { return record_ == nullptr; }
  std::uint32_t code() const noexcept { return record_ ? record_->code : 0; }
  std::uint64_t lineTag() const noexcept { return record_ ? record_->lineTag : 0; }
  std::uint32_t Module() const noexcept { return code() >> 16; }
  std::uint32_t CodeInModule() const noexcept { return code() & 0xFFFF; }
  Hollin::WideString Message() const {
    Hollin::WideString text;
    if (record_ && record_->kind->GetMessage) record_->kind->GetMessage(record_, text);
    return text;
  }

 private:
  static void Retain(ErrorRecord* record) noexcept {
    if (record) record->refCount.fetch_add(1);
  }
  // A loop rather than a recursion, so that long reason chains unwind in constant stack.
  static void Release(ErrorRecord* record) noexcept {
    while (record && record->refCount.fetch_sub(1) == 1) {
      ErrorRecord* reason = record->reason;
      record->kind->Destroy(record);
      record = reason;
    }
  }

  struct AdoptTag {};
  Error(ErrorRecord* record, AdoptTag) noexcept : record_(record) {}

  ErrorRecord* record_ = nullptr;
};

static_assert(sizeof(Error) == sizeof(void*), "the handle is one pointer");

}  // namespace Common
