#include "catalog_loader/catalog_fault.h"

#include "core/text.h"

namespace Common {
namespace {

// One line tag per fault: the error is made in one place, but each fault is its own cause.
constexpr std::uint64_t kTagCatalogFault = 0x4D534746'00000000;

struct FaultText {
  std::uint32_t code;
  const char* description;
};

FaultText TextOf(CatalogFault fault) noexcept {
  switch (fault) {
#define HOLLIN_CATALOG_FAULT_TEXT(name, code, description)                                         \
  case CatalogFault::name: return {code, description};
    HOLLIN_CATALOG_FAULTS(HOLLIN_CATALOG_FAULT_TEXT)
#undef HOLLIN_CATALOG_FAULT_TEXT
    case CatalogFault::kNone: break;
  }
  return {0, ""};
}

}  // namespace

Error MakeCatalogError(CatalogFault fault, const char* fileName, const Error& cause) noexcept {
  const FaultText text = TextOf(fault);
  const std::uint64_t tag = kTagCatalogFault + static_cast<std::uint64_t>(fault);
  Error error;
  try {
    WideString message;
    WideString token;
    AppendLatin1(message, text.description);
    AppendLatin1(token, fileName);
    error = MakeTokenError(tag, text.code, message.c_str(), token);
  } catch (...) {
    error = Error(tag, text.code);
  }
  SetReason(error, cause);
  return error;
}

}  // namespace Common
