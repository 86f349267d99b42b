// The archive appended to a module file is outside input, and so are the module's PE headers and
// certificate table when it was signed. Whatever the file's bytes, reading its directory and
// every member must stay inside them, deliver no more than each member declares, exactly that
// much whenever a member reads to its end without a fault, and nothing of a member that fails.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "errors/packed_error.h"
#include "resource_archive/byte_source.h"
#include "resource_archive/zip_directory.h"
#include "resource_archive/zip_member_reader.h"

namespace {

using ResourceArchive::ArchiveFault;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads the member to its end or its first fault, in chunks of `chunk` bytes.
ArchiveFault ReadToEnd(ResourceArchive::ZipMemberReader& reader, std::size_t chunk,
                       std::uint64_t& total) {
  std::vector<unsigned char> buffer(chunk);
  total = 0;
  for (;;) {
    std::size_t got = 0;
    const ArchiveFault fault = reader.Read(buffer.data(), chunk, got);
    Check(got <= chunk);
    total += got;
    Check(total <= reader.size());
    if (fault != ArchiveFault::kNone) return fault;
    if (got < chunk) return ArchiveFault::kNone;
  }
}

void ReadMembers(const ResourceArchive::ByteSource& source,
                 ResourceArchive::ArchivePlacement placement) {
  ResourceArchive::ZipDirectory directory;
  if (directory.Read(source, placement) != ArchiveFault::kNone) return;
  Check(directory.archiveStart() <= directory.directoryStart());
  Check(directory.directoryStart() <= source.Size());
  std::size_t tried = 0;
  for (const ResourceArchive::ZipEntry& entry : directory.entries()) {
    if (++tried > 16) break;
    ResourceArchive::MemberLocation location;
    std::int32_t systemError = 0;
    if (directory.Locate(source, entry.name, location, systemError) != ArchiveFault::kNone)
      continue;
    Check(location.dataOffset + location.compressedSize <= directory.directoryStart());
    ResourceArchive::ZipMemberReader reader(source, location);
    std::uint64_t first = 0;
    const ArchiveFault fault = ReadToEnd(reader, 1000, first);
    if (fault == ArchiveFault::kNone) Check(first == reader.size());
    // A member is checked whole before its first byte: one that fails hands out nothing.
    if (fault != ArchiveFault::kNone) Check(first == 0);
    // The same member read again, in other chunks, gives the same outcome.
    Check(reader.Rewind() == fault);
    std::uint64_t second = 0;
    Check(ReadToEnd(reader, 4093, second) == fault);
    if (fault == ArchiveFault::kNone) Check(second == first);

    if (fault != ArchiveFault::kNone) {
      const Common::Error error =
          ResourceArchive::MakeReadError(fault, location.name, reader.systemError());
      std::uint32_t length = 0;
      unsigned char* packed = Common::PackError(error, length);
      Check(Common::UnpackError(packed, length).code() == error.code());
      delete[] packed;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ResourceArchive::MemoryByteSource source(data, size);
  ReadMembers(source, ResourceArchive::ArchivePlacement::kAppended);
  ReadMembers(source, ResourceArchive::ArchivePlacement::kWholeFile);
  return 0;
}
