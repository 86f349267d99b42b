#pragma once
// The central directory of the ZIP archive at the end of a file, found through its
// end-of-central-directory record. Offsets in the directory count from the archive's own start,
// which lies wherever the module's bytes end; an archive whose offsets count from the file's
// start (as `zip -A` leaves it) reads the same way, its start being the file's. On a module
// signed after the archive was appended, the archive ends where the certificate table starts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resource_archive/archive_fault.h"
#include "resource_archive/byte_source.h"

namespace ResourceArchive {

// One entry of the central directory, as declared.
struct ZipEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t localOffset = 0;  // from the archive's start
  bool zip64 = false;             // sizes or offset in ZIP64 fields
};

// Where a readable member's data lies in the source, and how to decode it.
struct MemberLocation {
  std::string name;
  std::uint64_t dataOffset = 0;  // from the source's start
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
};

enum class ArchivePlacement {
  kAppended,   // the archive follows other bytes, as on a module file
  kWholeFile,  // the file is a ZIP archive of its own
};

class ZipDirectory {
 public:
  // Reads the directory from the end of `source`: from the end of the file, or, when an appended
  // archive's file is a PE module whose security directory names a certificate table, from where
  // that table starts. That table must end the file, be a multiple of 8 bytes long and be filled
  // exactly by its entries. An appended archive may be followed by up to 7 zero bytes, the
  // alignment of a table or of one that was taken away again. On a fault the directory stays
  // empty.
  ArchiveFault Read(const ByteSource& source, ArchivePlacement placement);

  // Checks that the first member named `name` can be read (not ZIP64, not encrypted, stored or
  // deflated, its local header matching its entry and its data inside the archive) and says
  // where its data lies.
  ArchiveFault Locate(const ByteSource& source, std::string_view name, MemberLocation& location,
                      std::int32_t& systemError) const;

  const std::vector<ZipEntry>& entries() const { return entries_; }
  // Where the archive starts in the source, and where its central directory starts.
  std::uint64_t archiveStart() const { return archiveStart_; }
  std::uint64_t directoryStart() const { return directoryStart_; }
  // The system's error code behind the last Read's kReadFailed fault, else 0.
  std::int32_t systemError() const { return systemError_; }

 private:
  std::vector<ZipEntry> entries_;
  std::uint64_t archiveStart_ = 0;
  std::uint64_t directoryStart_ = 0;
  std::int32_t systemError_ = 0;
};

}  // namespace ResourceArchive
