// resource.xml comes out of the archive, so its bytes are outside input. Whatever they are,
// reading must stay inside them and give the same answer twice; a document that reads must end
// exactly at its last byte, so no shorter prefix of it reads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "resource_archive/resource_strings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResourceArchive::ResourceStrings strings;
  const bool parsed = strings.Parse(data, size);
  if (!parsed) {
    Check(strings.size() == 0);
    return 0;
  }
  for (const char* name : {"reg_global_components", "reg_common_components", "", "name"}) {
    if (const Common::WideString* value = strings.Find(name))
      Check(value->find(Common::WideChar(0)) == Common::WideString::npos);
  }
  ResourceArchive::ResourceStrings again;
  Check(again.Parse(data, size) && again.size() == strings.size());
  if (size > 0) {
    ResourceArchive::ResourceStrings shorter;
    Check(!shorter.Parse(data, size - 1));
  }
  return 0;
}
