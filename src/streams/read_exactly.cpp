/*
 * Turns a read that delivers the wrong count into a recorded stream error, and keeps any error the
 * stream already has, as that one is more specific.
 */
#include "streams/read_exactly.h"

#include "errors/catalog.h"
#include "streams/stream_errors.h"

namespace Common {
namespace {

constexpr std::uint64_t kTagShortRead = 0x53544D5200000001;

}  // namespace

void ReadExactly(i_file& stream, void* buffer, std::uint64_t length) {
  std::uint64_t got = 0;
  stream.read(buffer, length, &got);
  if (got != length && !stream.has_error())
    stream.error =
        Error(kTagShortRead, kStreamEndOfFileCode, CatalogText(CatalogEntry::kEndOfFile));
}

}  // namespace Common
