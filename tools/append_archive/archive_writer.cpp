#include "append_archive/archive_writer.h"

#include <zlib.h>

#include "resource_archive/zip_format.h"

namespace AppendArchive {
namespace {

using namespace ResourceArchive::Zip;

constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the earliest
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint64_t kLimit32 = kZip64Marker32 - 1;  // all ones would say "see ZIP64"

struct Deflated {
  std::vector<unsigned char> bytes;
  std::uint32_t crc = 0;
};

bool Deflate(const std::vector<unsigned char>& data, Deflated& out) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return false;
  out.bytes.resize(deflateBound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.bytes.data();
  stream.avail_out = static_cast<uInt>(out.bytes.size());
  const int result = deflate(&stream, Z_FINISH);
  out.bytes.resize(stream.total_out);
  deflateEnd(&stream);
  out.crc = static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
  return result == Z_STREAM_END;
}

void Append(std::vector<unsigned char>& out, const unsigned char* bytes, std::size_t count) {
  out.insert(out.end(), bytes, bytes + count);
}

// The fields that the local header and the central directory entry share, from "version
// needed" on.
void StoreCommonFields(unsigned char* p, const Deflated& member, std::size_t size,
                       std::size_t nameLength) {
  StoreLittle16(p + 0, kVersionNeeded);
  StoreLittle16(p + 2, 0);  // flags
  StoreLittle16(p + 4, kMethodDeflated);
  StoreLittle16(p + 6, kDosTime);
  StoreLittle16(p + 8, kDosDate);
  StoreLittle32(p + 10, member.crc);
  StoreLittle32(p + 14, static_cast<std::uint32_t>(member.bytes.size()));
  StoreLittle32(p + 18, static_cast<std::uint32_t>(size));
  StoreLittle16(p + 22, static_cast<std::uint16_t>(nameLength));
  StoreLittle16(p + 24, 0);  // extra field length
}

}  // namespace

bool BuildArchive(const std::vector<ArchiveMember>& members, std::uint64_t offsetBase,
                  std::vector<unsigned char>& archive, std::string& failure) {
  archive.clear();
  if (members.size() >= kZip64Marker16) {
    failure = "too many members for an archive without ZIP64";
    return false;
  }
  std::vector<unsigned char> directory;
  for (const ArchiveMember& member : members) {
    if (member.name.empty() || member.name.size() > 0xFFFF) {
      failure = "member name of unusable length: " + member.name;
      return false;
    }
    if (member.data.size() > kLimit32) {
      failure = member.name + ": too large for an archive without ZIP64";
      return false;
    }
    Deflated deflated;
    if (!Deflate(member.data, deflated)) {
      failure = member.name + ": deflating failed";
      return false;
    }
    const std::uint64_t localOffset = offsetBase + archive.size();
    if (localOffset > kLimit32 || deflated.bytes.size() > kLimit32) {
      failure = member.name + ": too far into the file for an archive without ZIP64";
      return false;
    }
    const auto* name = reinterpret_cast<const unsigned char*>(member.name.data());

    unsigned char local[kLocalHeaderSize] = {};
    StoreLittle32(local, kLocalHeaderSignature);
    StoreCommonFields(local + 4, deflated, member.data.size(), member.name.size());
    Append(archive, local, sizeof local);
    Append(archive, name, member.name.size());
    Append(archive, deflated.bytes.data(), deflated.bytes.size());

    unsigned char central[kCentralHeaderSize] = {};
    StoreLittle32(central, kCentralHeaderSignature);
    StoreLittle16(central + 4, kVersionNeeded);  // made by: MS-DOS attributes, version 2.0
    StoreCommonFields(central + 6, deflated, member.data.size(), member.name.size());
    // Comment length, disk, internal and external attributes stay 0.
    StoreLittle32(central + kCentralLocalOffset, static_cast<std::uint32_t>(localOffset));
    Append(directory, central, sizeof central);
    Append(directory, name, member.name.size());
  }

  const std::uint64_t directoryOffset = offsetBase + archive.size();
  if (directoryOffset > kLimit32 || directory.size() > kLimit32) {
    failure = "the central directory lies too far into the file for an archive without ZIP64";
    return false;
  }
  Append(archive, directory.data(), directory.size());
  unsigned char end[kEndOfDirectorySize] = {};
  StoreLittle32(end, kEndOfDirectorySignature);
  StoreLittle16(end + kEndEntriesOnDisk, static_cast<std::uint16_t>(members.size()));
  StoreLittle16(end + kEndEntries, static_cast<std::uint16_t>(members.size()));
  StoreLittle32(end + kEndDirectorySize, static_cast<std::uint32_t>(directory.size()));
  StoreLittle32(end + kEndDirectoryOffset, static_cast<std::uint32_t>(directoryOffset));
  Append(archive, end, sizeof end);
  return true;
}

}  // namespace AppendArchive
