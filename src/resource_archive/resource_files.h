#pragma once
// What the library's handles stand for: archives opened from module files, with the data file
// context as a cache of them; one open member with the error of its last failed operation; the
// string loader over a member's product-string document. The exports only translate to these.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/non_copyable.h"
#include "core/text.h"
#include "errors/error.h"
#include "resource_archive/byte_source.h"
#include "resource_archive/resource_strings.h"
#include "resource_archive/zip_directory.h"
#include "resource_archive/zip_member_reader.h"

namespace ResourceArchive {

// Opens the file at `path` for reading; null when it cannot be opened, with the system's error
// code in `systemError`.
using FileOpener = std::unique_ptr<ByteSource> (*)(const Common::WideString& path,
                                                   std::int32_t& systemError);

// A file and the directory of the archive it carries. Shared by the cache and every member
// opened from it, so that members stay readable whoever lets go first.
struct OpenedArchive {
  std::unique_ptr<ByteSource> file;
  ZipDirectory directory;
};

// An opened archive, or why there is none.
struct ArchiveOpening {
  std::shared_ptr<const OpenedArchive> archive;  // null when it could not be opened
  ArchiveFault fault = ArchiveFault::kNone;
  std::int32_t systemError = 0;  // the system's error behind kFileNotOpened or kReadFailed
};

// Fails when the file cannot be opened or carries no readable archive.
ArchiveOpening OpenArchive(FileOpener opener, const Common::WideString& path,
                           ArchivePlacement placement);

// The data file context: each archive is opened once and kept until the context is closed.
// Safe to share between threads.
class ArchiveCache : private Common::NonCopyable {
 public:
  explicit ArchiveCache(FileOpener opener) : opener_(opener) {}

  // As OpenArchive; an archive that could not be opened is tried again next time.
  ArchiveOpening Get(const Common::WideString& path, ArchivePlacement placement);

  // Why the last open of a member through this context failed, from whichever thread; empty
  // before any. The library's open export has no handle to report through, so it keeps it here.
  Common::Error LastOpenError();
  void RecordOpenError(const Common::Error& error);

 private:
  FileOpener opener_;
  std::mutex mutex_;
  std::map<std::pair<Common::WideString, ArchivePlacement>, std::shared_ptr<const OpenedArchive>>
      archives_;
  Common::Error lastOpenError_;
};

// One open member. A failed operation returns false and keeps its error for LastError.
class ResourceFile : private Common::NonCopyable {
 public:
  ResourceFile(std::shared_ptr<const OpenedArchive> archive, MemberLocation location);

  // Up to `count` bytes, at most 2^32 - 1 in one call; `got` counts what was delivered, also
  // on failure.
  bool Read(void* buffer, std::uint64_t count, std::uint32_t& got);
  std::uint64_t Size() const { return reader_.size(); }
  bool Rewind();

  // The error of the last failed operation; empty before any.
  const Common::Error& LastError() const { return lastError_; }

 private:
  bool Record(ArchiveFault fault);

  std::shared_ptr<const OpenedArchive> archive_;  // before the reader, which reads its file
  ZipMemberReader reader_;
  Common::Error lastError_;
};

// The member `name` of the archive `opening` holds; null when there is no archive or no readable
// member of that name (see ZipDirectory::Locate), with why in `failure`: the read error of the
// archive's fault, else of the member's, named after the member.
std::unique_ptr<ResourceFile> OpenMember(const ArchiveOpening& opening, std::string_view name,
                                         Common::Error& failure);

// The strings of member `name`; null when it cannot be read whole or is no product-string
// document.
std::unique_ptr<ResourceStrings> LoadStrings(const ArchiveOpening& opening, std::string_view name);

}  // namespace ResourceArchive
