// Windows: a file of the archive appended to the plug-in's module, opened as a stream.

#include "resource_binding/bound_files_win.h"

#include "platform/module_path_win.h"

namespace Resources {

std::unique_ptr<Common::si_file> OpenResourceFile(const char* name, Common::Error* openError) {
  const Common::WideString modulePath = Common::GetOwnModulePath();
  const ResourceLibraryApi::DataFileHandle dataFile = GetResourceDataFile();
  auto file = std::make_unique<SIFileWrapper>(name, true, dataFile, modulePath);
  if (!file->has_error()) return file;
  if (openError != nullptr) *openError = file->error;
  return nullptr;
}

}  // namespace Resources
