// Windows: the product strings, answered by the resource library's string loader.

#include "resource_binding/bound_strings_win.h"

#include <memory>
#include <utility>

#include "platform/module_path_win.h"
#include "resource_archive/resource_library_api_win.h"
#include "resource_binding/bind_export_win.h"
#include "resource_binding/bound_files_win.h"
#include "resource_binding/resource_library_win.h"

namespace Resources {
namespace {

const char kProductStringsDocument[] = "resource.xml";

// The string loader and the exports that serve it. The addresses are valid only while the
// library lives, so it is released last.
struct ResourceLoaderBinding {
  std::unique_ptr<Common::SharedLibrary> library;
  ResourceLibraryApi::LoaderHandle loader = nullptr;
  ResourceLibraryApi::CreateResourceLoaderFunction create = nullptr;
  ResourceLibraryApi::ValidResourceLoaderFunction valid = nullptr;
  ResourceLibraryApi::CommonStringResourceLoaderFunction commonString = nullptr;
  ResourceLibraryApi::StringResourceLoaderFunction string = nullptr;
  ResourceLibraryApi::FreeResourceLoaderFunction free = nullptr;
};

// Filled during start-up on the loader's thread and only read afterwards; no lock.
ResourceLoaderBinding binding;
bool bindingBuilt = false;

ResourceLoaderBinding BuildBinding() {
  ResourceLoaderBinding built;
  built.library = LoadResourceLibrary();
  const Common::SharedLibrary& library = *built.library;
  built.create = BindExport<ResourceLibraryApi::CreateResourceLoaderFunction>(
      library, "CreateResourceLoaderApi");
  built.string = BindExport<ResourceLibraryApi::StringResourceLoaderFunction>(
      library, "StringResourceLoaderApi");
  built.commonString = BindExport<ResourceLibraryApi::CommonStringResourceLoaderFunction>(
      library, "CommonStringResourceLoaderApi");
  built.valid = BindExport<ResourceLibraryApi::ValidResourceLoaderFunction>(
      library, "ValidResourceLoaderApi");
  built.free =
      BindExport<ResourceLibraryApi::FreeResourceLoaderFunction>(library, "FreeResourceLoaderApi");
  if (!built.create) return built;
  const Common::WideString modulePath = Common::GetOwnModulePath();
  const ResourceLibraryApi::DataFileHandle dataFile = GetResourceDataFile();
  // The loader field tells whether it worked; the byte result adds nothing.
  built.create(&built.loader, modulePath.c_str(), kProductStringsDocument, dataFile);
  return built;
}

}  // namespace

const Common::WideChar* FindResourceString(const char* name) {
  if (!bindingBuilt) {
    // Marked first, so that nothing the building calls can start it again; cleared when it
    // raises, so that the next lookup tries anew.
    bindingBuilt = true;
    try {
      binding = BuildBinding();
    } catch (...) {
      bindingBuilt = false;
      throw;
    }
  }
  if (!binding.loader || !binding.valid || !binding.valid(binding.loader) || !binding.string)
    return nullptr;
  return binding.string(binding.loader, name);
}

Common::WideString GetResourceString(const char* name) {
  const Common::WideChar* text = FindResourceString(name);
  return text ? Common::WideString(text) : Common::WideString();
}

void ReleaseResourceStrings() noexcept {
  if (binding.loader && binding.free) binding.free(binding.loader);
  binding = ResourceLoaderBinding();
  bindingBuilt = false;
}

}  // namespace Resources
