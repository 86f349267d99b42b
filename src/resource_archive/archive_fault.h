#pragma once
// Why an archive, a member or a read was refused, and the error that the library reports for it.

#include <cstdint>
#include <string>

#include "errors/error.h"

namespace ResourceArchive {

enum class ArchiveFault {
  kNone,
  kNoArchive,           // no end-of-central-directory record at the end of the file
  kDamagedDirectory,    // the central directory lies outside the file or its entries overrun it
  kBadCertificateTable, // the module's certificate table lies outside the file or does not end it
  kMultiDisk,           // the archive spans several disks
  kZip64,               // ZIP64 records or fields
  kNotFound,            // no member of that name
  kEncrypted,           // an encrypted member
  kUnsupportedMethod,   // neither stored nor deflated
  kBadMemberOffset,     // local header or data outside the archive, or not matching the entry
  kSizeMismatch,        // the data gives more or fewer bytes than the entry declares
  kCorruptData,         // the deflated data is invalid or ends early
  kBadCrc,              // the data does not have the entry's CRC-32
  kReadFailed,          // the system could not read the file
  kNoMemory,
};

// The short English description of `fault`.
const char* DescribeFault(ArchiveFault fault) noexcept;

// The error reported for a read of member `member` that stopped with `fault`: the read error
// 0x00040001 with the description as message, the member's name as "token" and, when
// `systemError` is non-zero, the Windows error as reason.
Common::Error MakeReadError(ArchiveFault fault, const std::string& member,
                            std::int32_t systemError) noexcept;

}  // namespace ResourceArchive
