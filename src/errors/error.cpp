#include "errors/error.h"

#include "errors/text_kinds.h"

namespace Common {

namespace {

std::atomic<ErrorReporter> installedReporter{nullptr};

}  // namespace

void ReadErrorMessage(const ErrorRecord* record, WideString& out) {
  if (record->kind->GetMessage == nullptr) {
    out.clear();
    return;
  }
  record->kind->GetMessage(record, out);
}

void RetainErrorRecord(ErrorRecord* record) noexcept {
  if (record != nullptr) record->refCount.fetch_add(1);
}

void ReleaseErrorRecord(ErrorRecord* record) noexcept {
  // fetch_sub returns the count before the drop, so 1 means the last reference. A record that is
  // still shared ends the loop and keeps the rest of its chain.
  while (record != nullptr && record->refCount.fetch_sub(1) == 1) {
    ErrorRecord* reason = record->reason;  // the destroyed record held this reference
    record->kind->Destroy(record);
    record = reason;
  }
}

Error::Error(std::uint64_t lineTag, std::uint32_t code) noexcept
    : Error(MakePlainError(lineTag, code)) {}

Error::Error(std::uint64_t lineTag, std::uint32_t code, const char* message) noexcept
    : Error(MakeMessageError(lineTag, code, message)) {}

Error::Error(std::uint64_t lineTag, std::uint32_t code, const WideChar* message) noexcept
    : Error(MakeMessageError(lineTag, code, message)) {}

Error::Error(const Error& other) noexcept : record_(other.record_) { RetainErrorRecord(record_); }

Error::Error(Error&& other) noexcept : record_(other.record_) { other.record_ = nullptr; }

Error& Error::operator=(const Error& other) noexcept {
  RetainErrorRecord(other.record_);  // first, so that self-assignment keeps the record alive
  ReleaseErrorRecord(record_);
  record_ = other.record_;
  return *this;
}

Error& Error::operator=(Error&& other) noexcept {
  // Moving a handle onto itself would otherwise release its record and leave it empty.
  if (this != &other) {
    ReleaseErrorRecord(record_);
    record_ = other.record_;
    other.record_ = nullptr;
  }
  return *this;
}

Error::~Error() { ReleaseErrorRecord(record_); }

Error Error::FromRecord(ErrorRecord* record) noexcept {
  Error error;
  RetainErrorRecord(record);
  error.record_ = record;
  return error;
}

WideString Error::Message() const {
  WideString message;
  if (record_ != nullptr) ReadErrorMessage(record_, message);
  return message;
}

std::uint64_t Error::GetNumber(const char* name) const {
  return record_ ? record_->kind->GetNumber(record_, name) : 0;
}

const char* Error::GetNarrow(const char* name) const {
  return record_ ? record_->kind->GetNarrow(record_, name) : nullptr;
}

const WideChar* Error::GetWide(const char* name) const {
  return record_ ? record_->kind->GetWide(record_, name) : nullptr;
}

const char* Error::GetNames() const { return record_ ? record_->kind->GetNames(record_) : nullptr; }

// The new handle holds its own reference, so the reason outlives `error`.
Error Reason(const Error& error) noexcept {
  return Error::FromRecord(error.IsEmpty() ? nullptr : error.Record()->reason);
}

void SetReason(Error& error, const Error& cause) noexcept {
  ErrorRecord* const causeRecord = cause.record_;
  // Taken before looking at `error`: when both share a record, the count shows it as shared
  // and it is cloned, so a record never becomes its own reason.
  RetainErrorRecord(causeRecord);
  ErrorRecord* const record = error.record_;
  if (record == nullptr) {
    error.record_ = causeRecord;
    return;
  }
  if (record->refCount.load() == 1) {
    ErrorRecord* const oldReason = record->reason;
    record->reason = causeRecord;
    ReleaseErrorRecord(oldReason);
    return;
  }
  ErrorRecord* const clone = record->kind->Clone(record);
  if (clone == nullptr) {
    ReleaseErrorRecord(causeRecord);
    return;
  }
  clone->reason = causeRecord;
  ReleaseErrorRecord(record);
  error.record_ = clone;  // the clone's one reference belongs to this handle
}

void SetWindowsReason(Error& error, std::int32_t windowsCode) noexcept {
  SetReason(error, MakeWindowsError(windowsCode));
}

void ReportError(int level, const Error& error) noexcept {
  if (level < 2) return;
  // One load serves both test and call, so a reporter removed in between cannot cause a call
  // through null.
  if (ErrorReporter reporter = installedReporter.load()) reporter(level, error);
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) noexcept {
  return installedReporter.exchange(reporter);
}

}  // namespace Common
