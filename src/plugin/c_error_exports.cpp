// The C interface's errors and version: errors made, shared and read through the error model
// that the whole library uses, and texts handed out as GetLongErrorText hands out its own.

#include <cstring>

#include "errors/long_error_text.h"
#include "errors/named_parameter_error.h"
#include "hollin/hollin.h"
#include "hollin/version.h"
#include "plugin/c_handles.h"
#include "plugin/c_status.h"
#include "plugin/exported_text.h"

namespace {

// The names list of the record separates names with commas.
bool IsParameterName(const char* name) {
  return name != nullptr && *name != '\0' && std::strchr(name, ',') == nullptr;
}

bool AreParameters(const char* const* names, const hollin_char* const* values, size_t count) {
  if (count == 0) return true;
  if (names == nullptr || values == nullptr) return false;
  for (size_t i = 0; i < count; ++i)
    if (!IsParameterName(names[i]) || values[i] == nullptr) return false;
  return true;
}

std::int32_t GiveText(const Common::WideString& text, hollin_char** out, size_t* length) {
  *out = Plugin::NewExportedText(text);
  *length = text.size();
  return HOLLIN_OK;
}

}  // namespace

extern "C" {

int32_t hollin_error_make(uint32_t code, const hollin_char* message, const hollin_error* reason,
                          const char* const* names, const hollin_char* const* values,
                          size_t parameter_count, hollin_error** made) {
  if (made == nullptr) return HOLLIN_INVALID_ARGUMENT;
  *made = nullptr;
  if (code == 0 || message == nullptr || !AreParameters(names, values, parameter_count))
    return HOLLIN_INVALID_ARGUMENT;
  return Plugin::StatusOf([&] {
    Common::Error error =
        Common::MakeNamedParameterError(0, code, message, names, values, parameter_count);
    if (error.IsEmpty()) return HOLLIN_OUT_OF_MEMORY;
    // The new record is this handle's alone, so the reason is linked without a clone.
    Common::SetReason(error, Plugin::HandleOf(reason));
    *made = Plugin::GiveToCaller(std::move(error));
    return HOLLIN_OK;
  });
}

// References, the code and the reason are handled by calls that cannot throw: no try needed.

void hollin_error_add_ref(hollin_error* error) {
  Common::RetainErrorRecord(Plugin::FromCError(error));
}

void hollin_error_release(hollin_error* error) {
  Common::ReleaseErrorRecord(Plugin::FromCError(error));
}

int32_t hollin_error_code(const hollin_error* error, uint32_t* code) {
  if (error == nullptr || code == nullptr) return HOLLIN_INVALID_ARGUMENT;
  *code = Plugin::FromCError(error)->code;
  return HOLLIN_OK;
}

int32_t hollin_error_reason(const hollin_error* error, hollin_error** reason) {
  if (error == nullptr || reason == nullptr) return HOLLIN_INVALID_ARGUMENT;
  *reason = Plugin::GiveToCaller(Common::Reason(Plugin::HandleOf(error)));
  return HOLLIN_OK;
}

int32_t hollin_error_message(const hollin_error* error, hollin_char** text, size_t* length) {
  if (text == nullptr || length == nullptr) return HOLLIN_INVALID_ARGUMENT;
  *text = nullptr;
  *length = 0;
  if (error == nullptr) return HOLLIN_INVALID_ARGUMENT;
  return Plugin::StatusOf(
      [&] { return GiveText(Common::ErrorMessageText(Plugin::HandleOf(error)), text, length); });
}

int32_t hollin_error_long_text(const hollin_error* error, hollin_char** text, size_t* length) {
  if (text == nullptr || length == nullptr) return HOLLIN_INVALID_ARGUMENT;
  *text = nullptr;
  *length = 0;
  return Plugin::StatusOf(
      [&] { return GiveText(Common::BuildLongErrorText(Plugin::HandleOf(error)), text, length); });
}

int32_t hollin_version(uint32_t* major, uint32_t* minor, uint32_t* patch) {
  if (major == nullptr || minor == nullptr || patch == nullptr) return HOLLIN_INVALID_ARGUMENT;
  *major = HOLLIN_VERSION_MAJOR;
  *minor = HOLLIN_VERSION_MINOR;
  *patch = HOLLIN_VERSION_PATCH;
  return HOLLIN_OK;
}

}  // extern "C"
