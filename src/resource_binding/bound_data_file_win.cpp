// Windows: the resource library's data file context, made on first use and released at shutdown.

#include <memory>

#include "resource_binding/bind_export_win.h"
#include "resource_binding/bound_files_win.h"

namespace Resources {
namespace {

// The library's one data file context for the process, with the library that made it.
struct ResourceDataFileBinding {
  std::unique_ptr<Common::SharedLibrary> library;
  ResourceLibraryApi::InitResourceDataFileFunction init = nullptr;
  ResourceLibraryApi::CloseResourceDataFileFunction close = nullptr;
  ResourceLibraryApi::DataFileHandle dataFile = nullptr;
};

// Filled during start-up on the loader's thread and only read afterwards; no lock.
ResourceDataFileBinding binding;

}  // namespace

ResourceLibraryApi::DataFileHandle GetResourceDataFile() {
  if (!binding.library) binding.library = LoadResourceLibrary();
  if (!binding.init || !binding.close) {
    binding.init = BindExport<ResourceLibraryApi::InitResourceDataFileFunction>(
        *binding.library, "InitResourceDataFileApi");
    binding.close = BindExport<ResourceLibraryApi::CloseResourceDataFileFunction>(
        *binding.library, "CloseResourceDataFileApi");
  }
  if (!binding.dataFile && binding.init) binding.dataFile = binding.init(nullptr);
  return binding.dataFile;
}

void ReleaseResourceDataFile() noexcept {
  if (binding.dataFile && binding.close) binding.close(binding.dataFile);
  binding = ResourceDataFileBinding();
}

}  // namespace Resources
