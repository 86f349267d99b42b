#include "resource_archive/archive_fault.h"

#include "errors/utf8.h"

namespace ResourceArchive {
namespace {

// One line tag per fault: the error is made in one place, but each fault is its own cause.
constexpr std::uint64_t kTagReadFault = 0x52534C42'00000000;

struct FaultText {
  std::uint32_t code;
  const char* description;
};

FaultText TextOf(ArchiveFault fault) noexcept {
  switch (fault) {
    case ArchiveFault::kNone: return {0, "no fault"};
#define HOLLIN_ARCHIVE_FAULT_TEXT(name, code, description)                                         \
  case ArchiveFault::name: return {code, description};
      HOLLIN_ARCHIVE_FAULTS(HOLLIN_ARCHIVE_FAULT_TEXT)
#undef HOLLIN_ARCHIVE_FAULT_TEXT
  }
  // A value outside the list, which no reader returns.
  return {0x00040100, "unknown fault"};
}

}  // namespace

const char* DescribeFault(ArchiveFault fault) noexcept { return TextOf(fault).description; }

std::uint32_t FaultCode(ArchiveFault fault) noexcept { return TextOf(fault).code; }

Common::Error MakeReadError(ArchiveFault fault, const std::string& member,
                            std::int32_t systemError) noexcept {
  Common::WideString message;
  Common::WideString token;
  try {
    Common::AppendLatin1(message, DescribeFault(fault));
    // Names are UTF-8 by the archive's convention; a stray byte shows as "?".
    Common::Utf8ToWide(token, member.c_str(), member.size());
  } catch (...) {
    return Common::Error(kTagReadFault, FaultCode(fault));
  }
  Common::Error error = Common::MakeTokenError(kTagReadFault + static_cast<std::uint64_t>(fault),
                                               FaultCode(fault), message.c_str(), token);
  if (systemError != 0) Common::SetWindowsReason(error, systemError);
  return error;
}

}  // namespace ResourceArchive
