/*
 * Turns a write that accepts the wrong count into a recorded disk-full error, unless the stream
 * already has an error, which then stays as it was.
 */
#include "streams/write_exactly.h"

#include "errors/catalog.h"
#include "streams/stream_errors.h"

namespace Common {
namespace {

constexpr std::uint64_t kTagShortWrite = 0x53544D5700000001;

}  // namespace

void WriteExactly(o_file& stream, const void* data, std::uint64_t length) {
  std::uint64_t written = 0;
  stream.write(data, length, &written);
  if (written != length && !stream.has_error())
    stream.error = Error(kTagShortWrite, kStreamDiskFullCode, CatalogText(CatalogEntry::kDiskFull));
}

}  // namespace Common
