#include "resource_binding/resource_files.h"

#include "platform/module_path.h"

namespace Resources {

std::unique_ptr<Common::si_file> OpenResourceFile(const char* name) {
  const Common::WideString modulePath = Common::GetOwnModulePath();
  const ResourceDataFile dataFile = GetResourceDataFile();
  auto file = std::make_unique<SIFileWrapper>(name, true, dataFile, modulePath);
  if (file->has_error()) return nullptr;
  return file;
}

}  // namespace Resources
