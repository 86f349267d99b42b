#include "streams/file_object.h"

#include "errors/catalog.h"
#include "streams/stream_errors.h"

namespace Common {
namespace {

// Line tags of the raise sites in this file.
constexpr std::uint64_t kTagMarkUnsupported = 0x53544D4F00000001;
constexpr std::uint64_t kTagReservedRaccess = 0x53544D4F00000002;
constexpr std::uint64_t kTagReservedInput = 0x53544D4F00000003;

}  // namespace

file_object::~file_object() = default;

void file_object::mark_unsupported() { record_unsupported(kTagMarkUnsupported); }

void file_object::record_error(const Error& failure) noexcept {
  if (!has_error()) error = failure;
}

void file_object::record_unsupported(std::uint64_t lineTag) noexcept {
  // Checked first so that a stream already in error does not build an error just to drop it.
  if (has_error()) return;
  error = Error(lineTag, kStreamOperationUnsupportedCode,
                CatalogText(CatalogEntry::kOperationUnsupported));
}

void raccess_file::reserved_raccess_op() { record_unsupported(kTagReservedRaccess); }

void raccess_file::rewind() { seek_set(0); }

std::uint64_t raccess_file::size() {
  const std::int64_t position = seek_cur(0);
  const std::int64_t end = seek_end(0);
  seek_set(position);
  return static_cast<std::uint64_t>(end);
}

void o_file::flush() {}

void ri_file::reserved_input_op() { record_unsupported(kTagReservedInput); }

}  // namespace Common
