#pragma once
// Why an archive, a member or a read was refused, and the error that the library reports for it.

#include <cstdint>
#include <string>

#include "errors/error.h"

namespace ResourceArchive {

// Every fault with its error code and its short English description. Each fault is its own
// cause, so each has a code of its own: a log line or a host's handler tells them apart by it.
// resource.dll has no message catalog (it reads it for hollin.dll), so the texts are its own.
#define HOLLIN_ARCHIVE_FAULTS(FAULT)                                                               \
  FAULT(kNoArchive, 0x00040101, "the file carries no ZIP archive")                                 \
  FAULT(kBytesAfterArchive, 0x00040102,                                                            \
        "bytes other than up to 7 zero bytes follow the archive's end record")                     \
  FAULT(kDamagedDirectory, 0x00040103, "the archive's central directory is damaged")               \
  FAULT(kBadEntryCount, 0x00040104,                                                                \
        "the archive's end record counts another number of entries than its directory holds")      \
  FAULT(kCertificateTableOutsideFile, 0x00040105,                                                  \
        "the module's certificate table lies outside the file")                                    \
  FAULT(kBytesAfterCertificateTable, 0x00040106,                                                   \
        "bytes follow the module's certificate table, which must end the file")                    \
  FAULT(kCertificateTableUnaligned, 0x00040107,                                                    \
        "the module's certificate table is not a multiple of 8 bytes long")                        \
  FAULT(kCertificateEntriesMismatch, 0x00040108,                                                   \
        "the lengths of the certificate table's entries do not add up to the table's size")        \
  FAULT(kMultiDisk, 0x00040109, "the archive spans several disks")                                 \
  FAULT(kZip64, 0x0004010A, "ZIP64 archives and members are not supported")                        \
  FAULT(kNotFound, 0x0004010B, "the archive has no member of that name")                           \
  FAULT(kEncrypted, 0x0004010C, "encrypted members are not supported")                             \
  FAULT(kUnsupportedMethod, 0x0004010D, "the member's compression method is not supported")        \
  FAULT(kBadMemberOffset, 0x0004010E,                                                              \
        "the member's local header lies outside the archive or is missing")                        \
  FAULT(kLocalNameMismatch, 0x0004010F,                                                            \
        "the member's local header names another member than its directory entry")                 \
  FAULT(kLocalMethodMismatch, 0x00040110,                                                          \
        "the member's local header gives another compression method than its directory entry")     \
  FAULT(kLocalCrcMismatch, 0x00040111,                                                             \
        "the member's local header gives another CRC-32 than its directory entry")                 \
  FAULT(kLocalSizesMismatch, 0x00040112,                                                           \
        "the member's local header gives other sizes than its directory entry")                    \
  FAULT(kDataOutsideArchive, 0x00040113, "the member's data runs past the archive's directory")    \
  FAULT(kSizeMismatch, 0x00040114, "the member's data is not of its declared size")                \
  FAULT(kCorruptData, 0x00040115, "the member's deflated data is damaged")                         \
  FAULT(kBadCrc, 0x00040116, "the member's data fails its CRC-32 check")                           \
  FAULT(kFileNotOpened, 0x00040117, "the module file could not be opened")                         \
  FAULT(kReadFailed, 0x00040118, "the archive file could not be read")                             \
  FAULT(kNoMemory, 0x00040119, "not enough memory to read the archive")

enum class ArchiveFault {
  kNone,
#define HOLLIN_ARCHIVE_FAULT_NAME(name, code, description) name,
  HOLLIN_ARCHIVE_FAULTS(HOLLIN_ARCHIVE_FAULT_NAME)
#undef HOLLIN_ARCHIVE_FAULT_NAME
};

// The short English description of `fault`.
const char* DescribeFault(ArchiveFault fault) noexcept;
// The error code of `fault`; 0 for kNone.
std::uint32_t FaultCode(ArchiveFault fault) noexcept;

// The error reported when a read of member `member`, or the open of the archive for it, stopped
// with `fault`: the fault's code with its description as message, the member's name as "token"
// and, when `systemError` is non-zero, the Windows error as reason.
Common::Error MakeReadError(ArchiveFault fault, const std::string& member,
                            std::int32_t systemError) noexcept;

}  // namespace ResourceArchive
