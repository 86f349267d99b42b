// The Windows-error kind (code 0xFFF0): a failed Windows call's code, in HRESULT form, carried as
// the reason of the caller's own error. Its message comes from system_error_text.h.

#include "errors/error.h"

#include <cstring>

#include "errors/module_name.h"
#include "errors/record_storage.h"
#include "errors/system_error_text.h"

namespace Common {

namespace {

using namespace RecordStorage;

// The "code" value sits where other kinds keep their size; the record is always 40 bytes.
constexpr std::size_t kCodeValueOffset = sizeof(ErrorRecord);
constexpr std::size_t kWindowsRecordSize = sizeof(ErrorRecord) + 8;

constexpr char kCodeParameter[] = "code";
constexpr std::uint64_t kTagMakeWindowsError = 0x57494E4552520001;

ErrorRecord* CloneWindowsError(const ErrorRecord* record) {
  return CloneBytes(record, kWindowsRecordSize);
}

std::uint64_t GetWindowsNumber(const ErrorRecord* record, const char* name) {
  if (name == nullptr || std::strcmp(name, kCodeParameter) != 0) return 0;
  return LoadU32(record, kCodeValueOffset);
}

const char* GetWindowsNarrow(const ErrorRecord*, const char* name) {
  return name != nullptr && std::strcmp(name, kModuleParameter) == 0 ? kModuleName : nullptr;
}

const WideChar* GetWindowsWide(const ErrorRecord*, const char*) { return nullptr; }

const char* GetWindowsNames(const ErrorRecord*) { return "code,$module"; }

constexpr ErrorKind kWindowsErrorKind = {DestroyBytes,     CloneWindowsError, {WindowsErrorMessage},
                                         GetWindowsNumber, GetWindowsNarrow,  GetWindowsWide,
                                         GetWindowsNames};

}  // namespace

Error MakeWindowsError(std::int32_t windowsCode) noexcept {
  // Zero and negative values already are HRESULTs; positive ones are Win32 codes.
  const std::uint32_t value = windowsCode <= 0
                                  ? static_cast<std::uint32_t>(windowsCode)
                                  : (static_cast<std::uint32_t>(windowsCode) & 0xFFFF) | 0x80070000;
  unsigned char* bytes = Allocate(kWindowsRecordSize);
  if (bytes == nullptr) return OutOfMemoryError();
  const std::uint32_t codeAndPadding[2] = {value, 0};
  Store(bytes, kCodeValueOffset, codeAndPadding, sizeof codeAndPadding);
  return Error::FromRecord(
      PlaceHeader(bytes, 0, kWindowsErrorCode, &kWindowsErrorKind, kTagMakeWindowsError));
}

}  // namespace Common
