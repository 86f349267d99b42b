#include "resource_archive/resource_files.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ResourceArchive {

ArchiveOpening OpenArchive(FileOpener opener, const Common::WideString& path,
                           ArchivePlacement placement) {
  ArchiveOpening opening;
  auto archive = std::make_shared<OpenedArchive>();
  archive->file = opener(path, opening.systemError);
  if (!archive->file) {
    opening.fault = ArchiveFault::kFileNotOpened;
    return opening;
  }
  opening.fault = archive->directory.Read(*archive->file, placement);
  opening.systemError = archive->directory.systemError();
  if (opening.fault == ArchiveFault::kNone) opening.archive = std::move(archive);
  return opening;
}

ArchiveOpening ArchiveCache::Get(const Common::WideString& path, ArchivePlacement placement) {
  const std::lock_guard<std::mutex> lock(mutex_);
  auto& cached = archives_[{path, placement}];
  if (cached) return {cached};
  ArchiveOpening opening = OpenArchive(opener_, path, placement);
  cached = opening.archive;
  return opening;
}

Common::Error ArchiveCache::LastOpenError() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return lastOpenError_;
}

void ArchiveCache::RecordOpenError(const Common::Error& error) {
  const std::lock_guard<std::mutex> lock(mutex_);
  lastOpenError_ = error;
}

ResourceFile::ResourceFile(std::shared_ptr<const OpenedArchive> archive, MemberLocation location)
    : archive_(std::move(archive)), reader_(*archive_->file, std::move(location)) {}

bool ResourceFile::Record(ArchiveFault fault) {
  if (fault == ArchiveFault::kNone) return true;
  lastError_ = MakeReadError(fault, reader_.name(), reader_.systemError());
  return false;
}

bool ResourceFile::Read(void* buffer, std::uint64_t count, std::uint32_t& got) {
  // The counter is 32 bits wide, so one call delivers what it can count.
  const std::size_t wanted = static_cast<std::size_t>(
      std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
  std::size_t delivered = 0;
  const ArchiveFault fault = reader_.Read(buffer, wanted, delivered);
  got = static_cast<std::uint32_t>(delivered);
  return Record(fault);
}

bool ResourceFile::Rewind() { return Record(reader_.Rewind()); }

std::unique_ptr<ResourceFile> OpenMember(const ArchiveOpening& opening, std::string_view name,
                                         Common::Error& failure) {
  const std::string member(name);
  if (!opening.archive) {
    failure = MakeReadError(opening.fault, member, opening.systemError);
    return nullptr;
  }
  MemberLocation location;
  std::int32_t systemError = 0;
  const ArchiveFault fault =
      opening.archive->directory.Locate(*opening.archive->file, name, location, systemError);
  if (fault != ArchiveFault::kNone) {
    failure = MakeReadError(fault, member, systemError);
    return nullptr;
  }
  return std::make_unique<ResourceFile>(opening.archive, std::move(location));
}

std::unique_ptr<ResourceStrings> LoadStrings(const ArchiveOpening& opening, std::string_view name) {
  Common::Error failure;
  const std::unique_ptr<ResourceFile> file = OpenMember(opening, name, failure);
  if (!file) return nullptr;
  // The declared size is the archive's word only: the buffer grows with the bytes that
  // actually arrive. The read that reaches the declared end checks the size and CRC-32.
  constexpr std::uint32_t kChunk = 64 * 1024;
  std::vector<unsigned char> document;
  for (;;) {
    const std::size_t filled = document.size();
    document.resize(filled + kChunk);
    std::uint32_t got = 0;
    const bool read = file->Read(document.data() + filled, kChunk, got);
    document.resize(filled + got);
    if (!read) return nullptr;
    if (got < kChunk) break;
  }
  auto strings = std::make_unique<ResourceStrings>();
  if (!strings->Parse(document.data(), document.size())) return nullptr;
  return strings;
}

}  // namespace ResourceArchive
