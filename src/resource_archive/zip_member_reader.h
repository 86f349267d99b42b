#pragma once
// Reads one member's data, stored or deflated, checked against its directory entry: the reader
// decodes the whole member once when it is made, and a member that gives more bytes than
// declared, fewer, or other bytes than its CRC-32 says fails every read and rewind, before any
// byte of it is handed out. The reads check again as they reach the declared end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/non_copyable.h"
#include "resource_archive/archive_fault.h"
#include "resource_archive/byte_source.h"
#include "resource_archive/zip_directory.h"

namespace ResourceArchive {

class ZipMemberReader : private Common::NonCopyable {
 public:
  // `source` must outlive the reader.
  ZipMemberReader(const ByteSource& source, MemberLocation location);
  ~ZipMemberReader();

  // Delivers up to `count` bytes and stores in `got` how many, also when it fails; fewer than
  // asked without a fault means the end. After a fault every read fails with it until Rewind.
  ArchiveFault Read(void* buffer, std::size_t count, std::size_t& got);
  // Back to the first byte, clearing any fault but the damage found when the reader was made.
  ArchiveFault Rewind();

  // The declared size.
  std::uint64_t size() const { return location_.size; }
  const std::string& name() const { return location_.name; }
  // The system's error code behind a kReadFailed fault, else 0.
  std::int32_t systemError() const { return systemError_; }

 private:
  struct Inflater;

  ArchiveFault ReadStored(unsigned char* buffer, std::size_t count, std::size_t& got);
  ArchiveFault ReadDeflated(unsigned char* buffer, std::size_t count, std::size_t& got);
  ArchiveFault Inflate(unsigned char* buffer, std::size_t count, std::size_t& got);
  ArchiveFault FinishDeflated();
  ArchiveFault Verify();
  ArchiveFault Fail(ArchiveFault fault);
  void CheckWhole();
  ArchiveFault Restart();

  const ByteSource& source_;
  const MemberLocation location_;
  std::unique_ptr<Inflater> inflater_;  // deflated members only
  std::vector<unsigned char> input_;
  std::uint64_t consumed_ = 0;  // compressed bytes taken from the source
  std::uint64_t produced_ = 0;  // bytes delivered
  std::uint32_t crc_ = 0;
  bool streamEnded_ = false;
  bool verified_ = false;
  ArchiveFault fault_ = ArchiveFault::kNone;
  ArchiveFault damage_ = ArchiveFault::kNone;  // found by the check when the reader was made
  std::int32_t systemError_ = 0;
};

}  // namespace ResourceArchive
