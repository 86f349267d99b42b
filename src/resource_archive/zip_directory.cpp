#include "resource_archive/zip_directory.h"

#include <algorithm>

#include "resource_archive/zip_format.h"

namespace ResourceArchive {
namespace {

using namespace Zip;

// Where the archive ends: at `limit`, or up to `padding` zero bytes before it.
struct ArchiveEnd {
  std::uint64_t limit = 0;
  std::size_t padding = 0;
};

// Checks that the certificate table's entries chain exactly to its end: each entry starts with
// its length (dwLength, the 8 bytes of its header included), and the next one starts at that
// length rounded up to 8.
ArchiveFault CheckCertificateEntries(const ByteSource& source, std::uint64_t tableOffset,
                                     std::uint32_t tableSize, std::int32_t& systemError) {
  std::uint64_t at = 0;
  while (at < tableSize) {
    unsigned char header[Pe::kCertificateHeaderSize];
    if (tableSize - at < sizeof header) return ArchiveFault::kCertificateEntriesMismatch;
    if (!source.ReadAt(tableOffset + at, header, sizeof header, systemError))
      return ArchiveFault::kReadFailed;
    const std::uint64_t length = LoadLittle32(header);
    const std::uint64_t rounded = (length + Pe::kCertificateAlignment - 1) /
                                  Pe::kCertificateAlignment * Pe::kCertificateAlignment;
    if (length < sizeof header || rounded > tableSize - at)
      return ArchiveFault::kCertificateEntriesMismatch;
    at += rounded;
  }
  return ArchiveFault::kNone;
}

// A module signed after its archive was appended carries its certificate table after the
// archive, named by the PE's security data directory. When there is one, it must end the file,
// and the archive ends where it starts; a table anywhere else, or one whose entries do not fill
// it, is damage. A security directory of size 0 names no table, whatever its offset, as for the
// system's loader. Either way up to 7 zero bytes may follow the archive: the alignment of a table
// that is there, or of one that a signing tool has taken away again.
ArchiveFault FindArchiveEnd(const ByteSource& source, std::uint64_t fileSize, ArchiveEnd& end,
                            std::int32_t& systemError) {
  end = {fileSize, Pe::kCertificateAlignment - 1};
  // Headers that cannot be read as a PE's say nothing of a table; the file's end stays the limit.
  bool unreadable = false;
  auto read = [&](std::uint64_t offset, unsigned char* buffer, std::size_t count) {
    if (source.ReadAt(offset, buffer, count, systemError)) return true;
    unreadable = systemError != 0;
    return false;
  };
  const auto noTable = [&] { return unreadable ? ArchiveFault::kReadFailed : ArchiveFault::kNone; };

  unsigned char dos[Pe::kDosHeaderSize];
  if (!read(0, dos, sizeof dos)) return noTable();
  if (dos[0] != 'M' || dos[1] != 'Z') return ArchiveFault::kNone;
  const std::uint64_t headers = LoadLittle32(dos + Pe::kNewHeaderOffset);
  unsigned char file[4 + Pe::kFileHeaderSize + 2];  // signature, file header, magic
  if (!read(headers, file, sizeof file)) return noTable();
  if (LoadLittle32(file) != Pe::kSignature) return ArchiveFault::kNone;
  const std::size_t optionalSize = LoadLittle16(file + 4 + Pe::kOptionalHeaderSizeField);
  const std::uint16_t magic = LoadLittle16(file + 4 + Pe::kFileHeaderSize);
  if (magic != Pe::kMagic64 && magic != Pe::kMagic32) return ArchiveFault::kNone;
  const std::size_t countAt = magic == Pe::kMagic64 ? Pe::kDirectoryCount64 : Pe::kDirectoryCount32;
  const std::size_t securityAt = (magic == Pe::kMagic64 ? Pe::kDirectories64 : Pe::kDirectories32) +
                                 Pe::kSecurityDirectory * Pe::kDirectorySize;
  if (optionalSize < securityAt + Pe::kDirectorySize) return ArchiveFault::kNone;
  const std::uint64_t optional = headers + 4 + Pe::kFileHeaderSize;
  unsigned char count[4];
  unsigned char security[Pe::kDirectorySize];
  if (!read(optional + countAt, count, sizeof count)) return noTable();
  if (LoadLittle32(count) <= Pe::kSecurityDirectory) return ArchiveFault::kNone;
  if (!read(optional + securityAt, security, sizeof security)) return noTable();

  const std::uint64_t tableOffset = LoadLittle32(security);
  const std::uint32_t tableSize = LoadLittle32(security + 4);
  if (tableSize == 0) return ArchiveFault::kNone;
  if (tableOffset > fileSize || tableSize > fileSize - tableOffset)
    return ArchiveFault::kCertificateTableOutsideFile;
  if (tableOffset + tableSize != fileSize) return ArchiveFault::kBytesAfterCertificateTable;
  if (tableSize % Pe::kCertificateAlignment != 0) return ArchiveFault::kCertificateTableUnaligned;
  const ArchiveFault entries = CheckCertificateEntries(source, tableOffset, tableSize, systemError);
  if (entries != ArchiveFault::kNone) return entries;
  end.limit = tableOffset;
  return ArchiveFault::kNone;
}

// The last end-of-central-directory record of `tail` whose comment reaches exactly to the end,
// or to at most `padding` zero bytes before it. A comment may itself hold the signature, so the
// search goes on past a record that does not fit. kBytesAfterArchive when the only records
// found end earlier, before other bytes.
ArchiveFault FindEndRecord(const std::vector<unsigned char>& tail, std::size_t padding,
                           std::size_t& position) {
  ArchiveFault fault = ArchiveFault::kNoArchive;
  if (tail.size() < kEndOfDirectorySize) return fault;
  for (std::size_t at = tail.size() - kEndOfDirectorySize + 1; at-- > 0;) {
    const unsigned char* record = tail.data() + at;
    if (LoadLittle32(record) != kEndOfDirectorySignature) continue;
    const std::size_t recordEnd =
        at + kEndOfDirectorySize + LoadLittle16(record + kEndCommentLength);
    if (recordEnd > tail.size()) continue;
    if (tail.size() - recordEnd <= padding &&
        std::all_of(tail.begin() + recordEnd, tail.end(), [](unsigned char b) { return b == 0; })) {
      position = at;
      return ArchiveFault::kNone;
    }
    fault = ArchiveFault::kBytesAfterArchive;
  }
  return fault;
}

bool HasZip64Extra(const unsigned char* extra, std::size_t length) {
  for (std::size_t at = 0; at + 4 <= length;) {
    if (LoadLittle16(extra + at) == kZip64ExtraId) return true;
    at += 4 + LoadLittle16(extra + at + 2);
  }
  return false;
}

// The local header's CRC-32 and sizes are the directory entry's. With a data descriptor they
// may instead be zero, each of them, as a writer that streams leaves them.
ArchiveFault LocalValuesMatch(const unsigned char* local, std::uint16_t localFlags,
                              const ZipEntry& entry) {
  const std::uint32_t values[] = {LoadLittle32(local + kLocalCrc),
                                  LoadLittle32(local + kLocalCompressedSize),
                                  LoadLittle32(local + kLocalSize)};
  const std::uint32_t declared[] = {entry.crc, entry.compressedSize, entry.size};
  for (int i = 0; i < 3; ++i) {
    if (values[i] == declared[i]) continue;
    if (!(localFlags & kDataDescriptorFlag) || values[i] != 0)
      return i == 0 ? ArchiveFault::kLocalCrcMismatch : ArchiveFault::kLocalSizesMismatch;
  }
  return ArchiveFault::kNone;
}

}  // namespace

ArchiveFault ZipDirectory::Read(const ByteSource& source, ArchivePlacement placement) {
  entries_.clear();
  archiveStart_ = directoryStart_ = 0;
  systemError_ = 0;
  std::int32_t& systemError = systemError_;
  ArchiveEnd archiveEnd{source.Size(), 0};
  if (placement == ArchivePlacement::kAppended) {
    const ArchiveFault fault = FindArchiveEnd(source, source.Size(), archiveEnd, systemError);
    if (fault != ArchiveFault::kNone) return fault;
  }
  const std::uint64_t limit = archiveEnd.limit;

  const std::size_t tailSize = static_cast<std::size_t>(
      std::min<std::uint64_t>(limit, kEndOfDirectorySize + kMaxCommentSize + archiveEnd.padding));
  std::vector<unsigned char> tail(tailSize);
  if (!source.ReadAt(limit - tailSize, tail.data(), tailSize, systemError))
    return systemError != 0 ? ArchiveFault::kReadFailed : ArchiveFault::kNoArchive;
  std::size_t found = 0;
  const ArchiveFault endRecord = FindEndRecord(tail, archiveEnd.padding, found);
  if (endRecord != ArchiveFault::kNone) return endRecord;
  const unsigned char* end = tail.data() + found;
  const std::uint64_t endPosition = limit - tailSize + found;

  const std::uint16_t disk = LoadLittle16(end + kEndDiskNumber);
  const std::uint16_t directoryDisk = LoadLittle16(end + kEndDirectoryDisk);
  const std::uint16_t entriesOnDisk = LoadLittle16(end + kEndEntriesOnDisk);
  const std::uint16_t entryCount = LoadLittle16(end + kEndEntries);
  const std::uint32_t directorySize = LoadLittle32(end + kEndDirectorySize);
  const std::uint32_t directoryOffset = LoadLittle32(end + kEndDirectoryOffset);

  const bool zip64Locator =
      found >= kZip64LocatorSize && LoadLittle32(end - kZip64LocatorSize) == kZip64LocatorSignature;
  if (zip64Locator || disk == kZip64Marker16 || directoryDisk == kZip64Marker16 ||
      entriesOnDisk == kZip64Marker16 || entryCount == kZip64Marker16 ||
      directorySize == kZip64Marker32 || directoryOffset == kZip64Marker32)
    return ArchiveFault::kZip64;
  if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entryCount)
    return ArchiveFault::kMultiDisk;

  // The directory ends where the end record begins; the archive starts `directoryOffset`
  // bytes before the directory.
  if (std::uint64_t{directorySize} + directoryOffset > endPosition)
    return ArchiveFault::kDamagedDirectory;
  const std::uint64_t directoryStart = endPosition - directorySize;
  const std::uint64_t archiveStart = directoryStart - directoryOffset;
  if (placement == ArchivePlacement::kWholeFile && archiveStart != 0)
    return ArchiveFault::kNoArchive;

  std::vector<unsigned char> directory(directorySize);
  if (!source.ReadAt(directoryStart, directory.data(), directory.size(), systemError))
    return systemError != 0 ? ArchiveFault::kReadFailed : ArchiveFault::kDamagedDirectory;

  std::vector<ZipEntry> entries;
  // No more than the directory's bytes can hold, whatever the end record claims.
  entries.reserve(std::min<std::size_t>(entryCount, directory.size() / kCentralHeaderSize));
  std::size_t at = 0;
  for (std::uint16_t i = 0; i < entryCount; ++i) {
    // The directory's bytes end after a whole entry: the end record counts too many.
    if (at == directory.size()) return ArchiveFault::kBadEntryCount;
    if (directory.size() - at < kCentralHeaderSize) return ArchiveFault::kDamagedDirectory;
    const unsigned char* header = directory.data() + at;
    if (LoadLittle32(header) != kCentralHeaderSignature) return ArchiveFault::kDamagedDirectory;
    const std::size_t nameLength = LoadLittle16(header + kCentralNameLength);
    const std::size_t extraLength = LoadLittle16(header + kCentralExtraLength);
    const std::size_t commentLength = LoadLittle16(header + kCentralCommentLength);
    const std::size_t recordSize = kCentralHeaderSize + nameLength + extraLength + commentLength;
    if (directory.size() - at < recordSize) return ArchiveFault::kDamagedDirectory;
    if (LoadLittle16(header + kCentralDiskStart) != 0 &&
        LoadLittle16(header + kCentralDiskStart) != kZip64Marker16)
      return ArchiveFault::kMultiDisk;

    ZipEntry entry;
    const unsigned char* name = header + kCentralHeaderSize;
    entry.name.assign(reinterpret_cast<const char*>(name), nameLength);
    entry.flags = LoadLittle16(header + kCentralFlags);
    entry.method = LoadLittle16(header + kCentralMethod);
    entry.crc = LoadLittle32(header + kCentralCrc);
    entry.compressedSize = LoadLittle32(header + kCentralCompressedSize);
    entry.size = LoadLittle32(header + kCentralSize);
    entry.localOffset = LoadLittle32(header + kCentralLocalOffset);
    entry.zip64 = entry.compressedSize == kZip64Marker32 || entry.size == kZip64Marker32 ||
                  entry.localOffset == kZip64Marker32 ||
                  LoadLittle16(header + kCentralDiskStart) == kZip64Marker16 ||
                  HasZip64Extra(name + nameLength, extraLength);
    entries.push_back(std::move(entry));
    at += recordSize;
  }
  if (at != directory.size()) {
    // Another entry follows the last one counted: the end record counts too few.
    const bool anotherEntry = directory.size() - at >= 4 &&
                              LoadLittle32(directory.data() + at) == kCentralHeaderSignature;
    return anotherEntry ? ArchiveFault::kBadEntryCount : ArchiveFault::kDamagedDirectory;
  }

  entries_ = std::move(entries);
  archiveStart_ = archiveStart;
  directoryStart_ = directoryStart;
  return ArchiveFault::kNone;
}

ArchiveFault ZipDirectory::Locate(const ByteSource& source, std::string_view name,
                                  MemberLocation& location, std::int32_t& systemError) const {
  systemError = 0;
  const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const ZipEntry& e) { return e.name == name; });
  if (entry == entries_.end()) return ArchiveFault::kNotFound;
  if (entry->zip64) return ArchiveFault::kZip64;
  if (entry->flags & kEncryptionFlags) return ArchiveFault::kEncrypted;
  if (entry->method != kMethodStored && entry->method != kMethodDeflated)
    return ArchiveFault::kUnsupportedMethod;
  if (entry->method == kMethodStored && entry->compressedSize != entry->size)
    return ArchiveFault::kSizeMismatch;

  // Everything of a member lies between the archive's start and its central directory.
  const std::uint64_t header = archiveStart_ + entry->localOffset;
  if (header > directoryStart_ || directoryStart_ - header < kLocalHeaderSize)
    return ArchiveFault::kBadMemberOffset;
  unsigned char local[kLocalHeaderSize];
  if (!source.ReadAt(header, local, sizeof local, systemError)) return ArchiveFault::kReadFailed;
  if (LoadLittle32(local) != kLocalHeaderSignature) return ArchiveFault::kBadMemberOffset;
  if (LoadLittle16(local + kLocalMethod) != entry->method)
    return ArchiveFault::kLocalMethodMismatch;
  const std::uint16_t localFlags = LoadLittle16(local + kLocalFlags);
  if (localFlags & kEncryptionFlags) return ArchiveFault::kEncrypted;
  const ArchiveFault values = LocalValuesMatch(local, localFlags, *entry);
  if (values != ArchiveFault::kNone) return values;

  const std::uint64_t nameStart = header + kLocalHeaderSize;
  const std::size_t nameLength = LoadLittle16(local + kLocalNameLength);
  const std::uint64_t dataStart = nameStart + nameLength + LoadLittle16(local + kLocalExtraLength);
  if (dataStart > directoryStart_ || directoryStart_ - dataStart < entry->compressedSize)
    return ArchiveFault::kDataOutsideArchive;
  if (nameLength != entry->name.size()) return ArchiveFault::kLocalNameMismatch;
  std::string localName(nameLength, '\0');
  if (!source.ReadAt(nameStart, localName.data(), nameLength, systemError))
    return ArchiveFault::kReadFailed;
  if (localName != entry->name) return ArchiveFault::kLocalNameMismatch;

  location.name = entry->name;
  location.dataOffset = dataStart;
  location.method = entry->method;
  location.crc = entry->crc;
  location.compressedSize = entry->compressedSize;
  location.size = entry->size;
  return ArchiveFault::kNone;
}

}  // namespace ResourceArchive
