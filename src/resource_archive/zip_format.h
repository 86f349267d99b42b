#pragma once
// The ZIP records that the resource library reads and the append-archive tool writes: signatures,
// fixed sizes and field offsets, little-endian throughout. Only what a single-disk archive of
// stored and deflated members without ZIP64 needs; then the PE fields that locate a signed
// module's certificate table.

#include <cstddef>
#include <cstdint>

#include "core/byte_order.h"

namespace ResourceArchive {
namespace Zip {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndOfDirectorySignature = 0x06054B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kMaxCommentSize = 0xFFFF;

// Local file header.
constexpr std::size_t kLocalFlags = 6;
constexpr std::size_t kLocalMethod = 8;
constexpr std::size_t kLocalCrc = 14;
constexpr std::size_t kLocalCompressedSize = 18;
constexpr std::size_t kLocalSize = 22;
constexpr std::size_t kLocalNameLength = 26;
constexpr std::size_t kLocalExtraLength = 28;

// Central directory file header.
constexpr std::size_t kCentralFlags = 8;
constexpr std::size_t kCentralMethod = 10;
constexpr std::size_t kCentralCrc = 16;
constexpr std::size_t kCentralCompressedSize = 20;
constexpr std::size_t kCentralSize = 24;
constexpr std::size_t kCentralNameLength = 28;
constexpr std::size_t kCentralExtraLength = 30;
constexpr std::size_t kCentralCommentLength = 32;
constexpr std::size_t kCentralDiskStart = 34;
constexpr std::size_t kCentralLocalOffset = 42;

// End of central directory record.
constexpr std::size_t kEndDiskNumber = 4;
constexpr std::size_t kEndDirectoryDisk = 6;
constexpr std::size_t kEndEntriesOnDisk = 8;
constexpr std::size_t kEndEntries = 10;
constexpr std::size_t kEndDirectorySize = 12;
constexpr std::size_t kEndDirectoryOffset = 16;
constexpr std::size_t kEndCommentLength = 20;

// General purpose flags: bit 0 encrypted, bit 6 strong encryption, bit 13 masked local headers.
constexpr std::uint16_t kEncryptionFlags = 0x0001 | 0x0040 | 0x2000;
// Bit 3: CRC-32 and sizes follow the data; the local header may hold zeros for them.
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;

constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::uint16_t kVersionNeeded = 20;  // 2.0: deflate

// The extra-field block that carries ZIP64 sizes and offsets.
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// A 16- or 32-bit field holding all ones says its value lives in the ZIP64 records.
constexpr std::uint16_t kZip64Marker16 = 0xFFFF;
constexpr std::uint32_t kZip64Marker32 = 0xFFFFFFFF;

// The fields' byte order.
using Common::LoadLittle16;
using Common::LoadLittle32;
using Common::StoreLittle16;
using Common::StoreLittle32;

}  // namespace Zip

// The few fields of a PE module that say where its certificate table lies (the security data
// directory, number 4, holds a file offset, not an address). The table is 8-byte aligned, so up
// to 7 zero bytes may stand between the module's other bytes and it.
namespace Pe {

constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kNewHeaderOffset = 0x3C;    // e_lfanew
constexpr std::uint32_t kSignature = 0x00004550;  // "PE\0\0"
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kOptionalHeaderSizeField = 16;  // in the file header
constexpr std::uint16_t kMagic32 = 0x10B;
constexpr std::uint16_t kMagic64 = 0x20B;
// In the optional header: the count of data directories, and the directories themselves.
constexpr std::size_t kDirectoryCount32 = 92;
constexpr std::size_t kDirectories32 = 96;
constexpr std::size_t kDirectoryCount64 = 108;
constexpr std::size_t kDirectories64 = 112;
constexpr std::size_t kDirectorySize = 8;
constexpr std::uint32_t kSecurityDirectory = 4;
constexpr std::size_t kCertificateAlignment = 8;
// Each entry of the table starts with its length (dwLength), revision and type.
constexpr std::size_t kCertificateHeaderSize = 8;

}  // namespace Pe
}  // namespace ResourceArchive
