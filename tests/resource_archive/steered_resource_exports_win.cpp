// Windows: resource.dll for the tests of the plug-in's environment. Its module definition file
// exports each operation that has a result under its own name as the steered form below, which
// fails when the environment variable HOLLIN_FAILING_RESOURCE_EXPORT names that export and
// otherwise calls the library's own; the operations without a result are the library's own.
// The build links one such library per module definition file, each missing one export.

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/win32_win.h"
#include "resource_archive/resource_library_api_win.h"

namespace {

// True when the test asks `exportName` to fail. Read on every call, so that one loaded library
// serves every case of a test.
bool Fails(const char* exportName) {
  char steered[64] = {};
  const DWORD length =
      ::GetEnvironmentVariableA("HOLLIN_FAILING_RESOURCE_EXPORT", steered, sizeof steered);
  return length > 0 && length < sizeof steered && std::strcmp(steered, exportName) == 0;
}

}  // namespace

extern "C" {

// The library's own operations, linked into this module from resource_exports_win.cpp.
std::remove_pointer_t<ResourceLibraryApi::CreateResourceLoaderFunction> CreateResourceLoaderApi;
std::remove_pointer_t<ResourceLibraryApi::ValidResourceLoaderFunction> ValidResourceLoaderApi;
std::remove_pointer_t<ResourceLibraryApi::StringResourceLoaderFunction> StringResourceLoaderApi;
std::remove_pointer_t<ResourceLibraryApi::CommonStringResourceLoaderFunction>
    CommonStringResourceLoaderApi;
std::remove_pointer_t<ResourceLibraryApi::InitResourceDataFileFunction> InitResourceDataFileApi;
std::remove_pointer_t<ResourceLibraryApi::OpenResourceFileFunction> OpenResourceFileExtApi;
std::remove_pointer_t<ResourceLibraryApi::OpenResourceFileFunction> OpenResourceFileZipApi;
std::remove_pointer_t<ResourceLibraryApi::ReadResourceFileFunction> ReadResourceFileApi;
std::remove_pointer_t<ResourceLibraryApi::SizeResourceFileFunction> SizeResourceFileApi;
std::remove_pointer_t<ResourceLibraryApi::RewindResourceFileFunction> RewindResourceFileApi;
std::remove_pointer_t<ResourceLibraryApi::GetResourceFileErrorFunction> GetResourceFileErrorApi;
std::remove_pointer_t<ResourceLibraryApi::GetResourceOpenErrorFunction> GetResourceOpenErrorApi;

// Each fails as the library itself does: a null handle stored, a zero or null result.

unsigned char SteeredCreateResourceLoaderApi(ResourceLibraryApi::LoaderHandle* loader,
                                             const wchar_t* modulePath, const char* documentName,
                                             ResourceLibraryApi::DataFileHandle dataFile) {
  if (!Fails("CreateResourceLoaderApi"))
    return CreateResourceLoaderApi(loader, modulePath, documentName, dataFile);
  *loader = nullptr;
  return 0;
}

unsigned char SteeredValidResourceLoaderApi(ResourceLibraryApi::LoaderHandle loader) {
  return Fails("ValidResourceLoaderApi") ? 0 : ValidResourceLoaderApi(loader);
}

const wchar_t* SteeredStringResourceLoaderApi(ResourceLibraryApi::LoaderHandle loader,
                                              const char* name) {
  return Fails("StringResourceLoaderApi") ? nullptr : StringResourceLoaderApi(loader, name);
}

const wchar_t* SteeredCommonStringResourceLoaderApi(ResourceLibraryApi::LoaderHandle loader,
                                                    const char* name) {
  return Fails("CommonStringResourceLoaderApi") ? nullptr
                                                : CommonStringResourceLoaderApi(loader, name);
}

ResourceLibraryApi::DataFileHandle SteeredInitResourceDataFileApi(void* reserved) {
  return Fails("InitResourceDataFileApi") ? nullptr : InitResourceDataFileApi(reserved);
}

unsigned char SteeredOpenResourceFileExtApi(ResourceLibraryApi::FileHandle* file,
                                            const wchar_t* modulePath, const char* name,
                                            ResourceLibraryApi::DataFileHandle dataFile) {
  if (!Fails("OpenResourceFileExtApi"))
    return OpenResourceFileExtApi(file, modulePath, name, dataFile);
  *file = nullptr;
  return 0;
}

unsigned char SteeredOpenResourceFileZipApi(ResourceLibraryApi::FileHandle* file,
                                            const wchar_t* modulePath, const char* name,
                                            ResourceLibraryApi::DataFileHandle dataFile) {
  if (!Fails("OpenResourceFileZipApi"))
    return OpenResourceFileZipApi(file, modulePath, name, dataFile);
  *file = nullptr;
  return 0;
}

unsigned char SteeredReadResourceFileApi(ResourceLibraryApi::FileHandle file, void* buffer,
                                         std::uint64_t count, std::uint32_t* got) {
  if (!Fails("ReadResourceFileApi")) return ReadResourceFileApi(file, buffer, count, got);
  *got = 0;
  return 0;
}

// Besides failing, the size can lie: HOLLIN_LYING_RESOURCE_SIZE holds the size it answers.
unsigned char SteeredSizeResourceFileApi(ResourceLibraryApi::FileHandle file, std::uint64_t* size) {
  if (Fails("SizeResourceFileApi")) return 0;
  char lie[32] = {};
  const DWORD length = ::GetEnvironmentVariableA("HOLLIN_LYING_RESOURCE_SIZE", lie, sizeof lie);
  if (length > 0 && length < sizeof lie) {
    *size = std::strtoull(lie, nullptr, 10);
    return 1;
  }
  return SizeResourceFileApi(file, size);
}

unsigned char SteeredRewindResourceFileApi(ResourceLibraryApi::FileHandle file) {
  return Fails("RewindResourceFileApi") ? 0 : RewindResourceFileApi(file);
}

unsigned char SteeredGetResourceFileErrorApi(ResourceLibraryApi::FileHandle file,
                                             unsigned char* buffer, std::uint32_t flags) {
  return Fails("GetResourceFileErrorApi") ? 0 : GetResourceFileErrorApi(file, buffer, flags);
}

unsigned char SteeredGetResourceOpenErrorApi(ResourceLibraryApi::DataFileHandle dataFile,
                                             unsigned char* buffer, std::uint32_t flags) {
  return Fails("GetResourceOpenErrorApi") ? 0 : GetResourceOpenErrorApi(dataFile, buffer, flags);
}

}  // extern "C"
