#pragma once
// The error model: a reference-counted ErrorRecord read only through its ErrorKind table, and
// Common::Error, the one-pointer handle that the whole library throws.
//
// The record header and the order of the seven operations are shared with the host, which passes
// records built with its own tables; nothing here may assume that a record is one of ours.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/text.h"
// ErrorRecord and ErrorKind: one definition, shared with the host.
#include "hollin/error_record.h"

namespace Common {

// Codes of module 0 reserved by the error model.
constexpr std::uint32_t kWindowsErrorCode = 0xFFF0;
constexpr std::uint32_t kOutOfMemoryCode = 0xFFF2;

// The handle. Empty (null) or one reference on a record; copying adds a reference, destruction
// releases one. An error is present when the handle is non-empty and its code is non-zero.
// Creation never throws: without memory it yields the shared out-of-memory record.
class Error {
 public:
  Error() noexcept = default;
  // Code 0 gives the empty handle whatever the other arguments.
  Error(std::uint64_t lineTag, std::uint32_t code) noexcept;
  // Narrow message, widened byte by byte when read; null gives an empty message.
  Error(std::uint64_t lineTag, std::uint32_t code, const char* message) noexcept;
  Error(std::uint64_t lineTag, std::uint32_t code, const WideChar* message) noexcept;

  Error(const Error& other) noexcept;
  Error(Error&& other) noexcept;
  Error& operator=(const Error& other) noexcept;
  Error& operator=(Error&& other) noexcept;
  ~Error();

  // A handle on `record` (which may be null or a host's record), adding one reference.
  static Error FromRecord(ErrorRecord* record) noexcept;

  ErrorRecord* Record() const noexcept { return record_; }
  // Hands the handle's reference to the caller and leaves the handle empty.
  ErrorRecord* Detach() noexcept {
    ErrorRecord* const record = record_;
    record_ = nullptr;
    return record;
  }
  bool IsEmpty() const noexcept { return record_ == nullptr; }
  bool IsError() const noexcept { return record_ != nullptr && record_->code != 0; }

  // Code 0, line tag 0, empty message and no parameters on the empty handle.
  std::uint32_t code() const noexcept { return record_ ? record_->code : 0; }
  std::uint64_t lineTag() const noexcept { return record_ ? record_->lineTag : 0; }
  std::uint32_t Module() const noexcept { return code() >> 16; }
  std::uint32_t CodeInModule() const noexcept { return code() & 0xFFFF; }
  WideString Message() const;
  std::uint64_t GetNumber(const char* name) const;
  const char* GetNarrow(const char* name) const;
  const WideChar* GetWide(const char* name) const;
  const char* GetNames() const;

 private:
  friend void SetReason(Error& error, const Error& cause) noexcept;

  ErrorRecord* record_ = nullptr;
};

static_assert(sizeof(Error) == sizeof(void*), "the handle is one pointer");
static_assert(!std::is_polymorphic<Error>::value, "the handle has no virtual functions");

// The record's message through its table into `out`; a null message slot gives an empty one.
void ReadErrorMessage(const ErrorRecord* record, WideString& out);

// Adds one reference; null does nothing.
void RetainErrorRecord(ErrorRecord* record) noexcept;
// Drops one reference; a record whose count reaches 0 is destroyed and its reason released in
// turn, in a loop, so chains of any length unwind without recursion.
void ReleaseErrorRecord(ErrorRecord* record) noexcept;

Error MakePathError(std::uint64_t lineTag, std::uint32_t code, const WideChar* path) noexcept;
Error MakePathError(std::uint64_t lineTag, std::uint32_t code, const WideChar* path,
                    const char* function) noexcept;
Error MakePathError(std::uint64_t lineTag, std::uint32_t code, const WideChar* path,
                    std::uint64_t function) noexcept;
Error MakeTokenError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                     const WideChar* token) noexcept;
Error MakeTokenError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                     const WideString& token) noexcept;
Error MakeTokenError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                     const WideChar* token, const char* subtoken) noexcept;
Error MakeTokenError(std::uint64_t lineTag, std::uint32_t code, const WideChar* message,
                     const WideString& token, const char* subtoken) noexcept;

// Code 0xFFF0 with "code" = windowsCode itself when it is 0 or negative (already an HRESULT),
// otherwise its HRESULT form (windowsCode & 0xFFFF) | 0x80070000.
Error MakeWindowsError(std::int32_t windowsCode) noexcept;

// A new handle on the reason; empty when the handle is empty or has no reason.
Error Reason(const Error& error) noexcept;
// Makes `cause` (possibly empty) the reason of `error`. A record shared with other handles is
// cloned first so that they keep their old reason; an empty `error` becomes the cause itself.
// Without memory for the clone, `error` stays as it was.
void SetReason(Error& error, const Error& cause) noexcept;
// For raise sites wrapping a failed Windows call, with GetLastError read right after it.
void SetWindowsReason(Error& error, std::int32_t windowsCode) noexcept;

// Hands an error that is dealt with where it occurs to the reporter. Levels below 2 are ignored;
// without a reporter (the library installs none) a report has no effect. A reporter must not
// throw.
using ErrorReporter = void (*)(int level, const Error& error);
void ReportError(int level, const Error& error) noexcept;
// Installs `reporter` (null for none) and returns the previous one.
ErrorReporter SetErrorReporter(ErrorReporter reporter) noexcept;

// Texts inside [begin, end) stay in memory until the library is unloaded (the loaded message
// catalog): records store their address instead of a copy. Set during start-up, emptied again
// at unload; empty until then.
void SetCatalogTextRange(const void* begin, const void* end) noexcept;

}  // namespace Common
