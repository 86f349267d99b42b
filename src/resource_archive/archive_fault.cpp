#include "resource_archive/archive_fault.h"

#include "errors/utf8.h"

namespace ResourceArchive {
namespace {

constexpr std::uint32_t kReadError = 0x00040001;
// One line tag per fault: the error is made in one place, but each fault is its own cause.
constexpr std::uint64_t kTagReadFault = 0x52534C42'00000000;

}  // namespace

const char* DescribeFault(ArchiveFault fault) noexcept {
  switch (fault) {
    case ArchiveFault::kNone: return "no fault";
    case ArchiveFault::kNoArchive: return "the file carries no ZIP archive";
    case ArchiveFault::kDamagedDirectory: return "the archive's central directory is damaged";
    case ArchiveFault::kBadCertificateTable:
      return "the module's certificate table lies outside the file or does not end it";
    case ArchiveFault::kMultiDisk: return "the archive spans several disks";
    case ArchiveFault::kZip64: return "ZIP64 archives and members are not supported";
    case ArchiveFault::kNotFound: return "the archive has no member of that name";
    case ArchiveFault::kEncrypted: return "encrypted members are not supported";
    case ArchiveFault::kUnsupportedMethod:
      return "the member's compression method is not supported";
    case ArchiveFault::kBadMemberOffset:
      return "the member's header or data lie outside the archive or contradict its directory";
    case ArchiveFault::kSizeMismatch: return "the member's data is not of its declared size";
    case ArchiveFault::kCorruptData: return "the member's deflated data is damaged";
    case ArchiveFault::kBadCrc: return "the member's data fails its CRC-32 check";
    case ArchiveFault::kReadFailed: return "the archive file could not be read";
    case ArchiveFault::kNoMemory: return "not enough memory to read the member";
  }
  return "unknown fault";
}

Common::Error MakeReadError(ArchiveFault fault, const std::string& member,
                            std::int32_t systemError) noexcept {
  Common::WideString message;
  Common::WideString token;
  try {
    Common::AppendLatin1(message, DescribeFault(fault));
    // Names are UTF-8 by the archive's convention; a stray byte shows as "?".
    Common::Utf8ToWide(token, member.c_str(), member.size());
  } catch (...) {
    return Common::Error(kTagReadFault, kReadError);
  }
  Common::Error error = Common::MakeTokenError(kTagReadFault + static_cast<std::uint64_t>(fault),
                                               kReadError, message.c_str(), token);
  if (systemError != 0) Common::SetWindowsReason(error, systemError);
  return error;
}

}  // namespace ResourceArchive
