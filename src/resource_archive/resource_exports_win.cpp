// Windows: the exports of resource.dll, each a C entry point that translates its handles to the
// portable objects of resource_files.h and lets no exception out.

#include <cstring>
#include <memory>
#include <type_traits>

#include "errors/packed_error.h"
#include "resource_archive/file_byte_source_win.h"
#include "resource_archive/resource_files.h"
#include "resource_archive/resource_library_api_win.h"

namespace {

using ResourceArchive::ArchiveCache;
using ResourceArchive::ArchiveOpening;
using ResourceArchive::ArchivePlacement;
using ResourceArchive::ResourceFile;
using ResourceArchive::ResourceStrings;

// Exposes archives, their members and their string documents as C functions over opaque handles.
// The loader and open exports get an archive through FindArchive, either from the caller's context
// or opened for that call, and release the resulting object to the caller as a raw handle. That
// handle must go back to the free or close export of its own kind, since the casts check nothing
// at run time. Failures return as 0 or null; the reason for a failed member open is kept in the
// context and that of a file in the file, and two exports hand them out packed.
ArchiveCache* AsCache(ResourceLibraryApi::DataFileHandle dataFile) {
  return static_cast<ArchiveCache*>(dataFile);
}

// A null path becomes an ordinary failed opening, so callers pass the result on without a check of
// their own. Without a context the archive is opened anew for each call.
ArchiveOpening FindArchive(const wchar_t* path, ArchivePlacement placement,
                           ResourceLibraryApi::DataFileHandle dataFile) {
  if (path == nullptr) return {nullptr, ResourceArchive::ArchiveFault::kFileNotOpened};
  if (dataFile != nullptr) return AsCache(dataFile)->Get(path, placement);
  return ResourceArchive::OpenArchive(&ResourceArchive::OpenFileByteSource, path, placement);
}

// Why an open failed is kept by the context it went through, the one thing the caller holds.
unsigned char OpenFile(ResourceLibraryApi::FileHandle* file, const wchar_t* modulePath,
                       const char* name, ResourceLibraryApi::DataFileHandle dataFile,
                       ArchivePlacement placement) {
  // The output is cleared before the remaining checks, so once `file` itself is non-null every
  // failed call leaves a null handle behind.
  if (file == nullptr) return 0;
  *file = nullptr;
  // This refusal comes before any archive is looked for and records nothing in the context.
  if (name == nullptr) return 0;
  try {
    Common::Error failure;
    *file = ResourceArchive::OpenMember(FindArchive(modulePath, placement, dataFile), name, failure)
                .release();
    // Reached only when OpenMember returned, so an exception leaves the context's recorded error
    // as it was. Without a context the reason is dropped and the caller learns only that the open
    // failed.
    if (*file == nullptr && dataFile != nullptr) AsCache(dataFile)->RecordOpenError(failure);
  } catch (...) {
  }
  // The handle is assigned last in its statement, so an exception thrown while opening leaves it
  // null and the result 0.
  return *file != nullptr;
}

// Writes `error` packed into `buffer`, kResourceErrorBufferSize bytes, zeros after it.
unsigned char PackInto(const Common::Error& error, unsigned char* buffer) {
  // Every return of 0 in this function comes before the first write, so the caller's buffer is
  // then unchanged.
  if (!error.IsError()) return 0;
  std::uint32_t length = 0;
  const std::unique_ptr<unsigned char[]> packed(Common::PackError(error, length));
  // Member names long enough to overflow the buffer would leave a cut entry: report nothing.
  if (!packed || length > ResourceLibraryApi::kResourceErrorBufferSize) return 0;
  std::memcpy(buffer, packed.get(), length);
  // Zeros after the entry end the chain for the reader.
  std::memset(buffer + length, 0, ResourceLibraryApi::kResourceErrorBufferSize - length);
  return 1;
}

// Shared by both string exports. No copy is made: the result points into the string that Find
// located, so the caller must not free it or use it after that string is gone. Null means a
// missing argument or an unknown name.
const wchar_t* FindString(ResourceLibraryApi::LoaderHandle loader, const char* name) {
  if (loader == nullptr || name == nullptr) return nullptr;
  const Common::WideString* text = static_cast<const ResourceStrings*>(loader)->Find(name);
  return text != nullptr ? text->c_str() : nullptr;
}

ResourceFile* AsFile(ResourceLibraryApi::FileHandle file) {
  return static_cast<ResourceFile*>(file);
}

}  // namespace

extern "C" {

// Loads a whole string document at once; later lookups need only the loader. A null `modulePath`
// is not refused here but reaches LoadStrings as a failed opening. Unlike a member open, a failure
// records no error in the context, so GetResourceOpenErrorApi does not explain it.
unsigned char CreateResourceLoaderApi(ResourceLibraryApi::LoaderHandle* loader,
                                      const wchar_t* modulePath, const char* documentName,
                                      ResourceLibraryApi::DataFileHandle dataFile) {
  if (loader == nullptr) return 0;
  *loader = nullptr;
  if (documentName == nullptr) return 0;
  try {
    *loader = ResourceArchive::LoadStrings(
                  FindArchive(modulePath, ArchivePlacement::kAppended, dataFile), documentName)
                  .release();
  } catch (...) {
  }
  return *loader != nullptr;
}

// A loader exists only once its document has been read, so every loader can answer.
unsigned char ValidResourceLoaderApi(ResourceLibraryApi::LoaderHandle loader) {
  return loader != nullptr;
}

const wchar_t* StringResourceLoaderApi(ResourceLibraryApi::LoaderHandle loader, const char* name) {
  return FindString(loader, name);
}

// The family's shared strings travel in the same document as the product's own.
const wchar_t* CommonStringResourceLoaderApi(ResourceLibraryApi::LoaderHandle loader,
                                             const char* name) {
  return FindString(loader, name);
}

// A null loader is harmless, as delete ignores null. Texts obtained from the loader must not be
// used afterwards.
void FreeResourceLoaderApi(ResourceLibraryApi::LoaderHandle loader) {
  delete static_cast<ResourceStrings*>(loader);
}

// The argument is ignored. The new context belongs to the caller, who ends it with
// CloseResourceDataFileApi; no file is named yet, as each later call brings its own path.
ResourceLibraryApi::DataFileHandle InitResourceDataFileApi(void*) {
  try {
    return new ArchiveCache(&ResourceArchive::OpenFileByteSource);
  } catch (...) {
    return nullptr;
  }
}

// Members opened through the context hold their archive themselves and stay readable.
void CloseResourceDataFileApi(ResourceLibraryApi::DataFileHandle dataFile) {
  // The recorded open error is reached through this object, so GetResourceOpenErrorApi has to be
  // called before the close.
  delete AsCache(dataFile);
}

unsigned char OpenResourceFileExtApi(ResourceLibraryApi::FileHandle* file,
                                     const wchar_t* modulePath, const char* name,
                                     ResourceLibraryApi::DataFileHandle dataFile) {
  return OpenFile(file, modulePath, name, dataFile, ArchivePlacement::kAppended);
}

// Differs from OpenResourceFileExtApi only in the placement it passes on, which tells the archive
// code where in the file to expect the archive.
unsigned char OpenResourceFileZipApi(ResourceLibraryApi::FileHandle* file,
                                     const wchar_t* modulePath, const char* name,
                                     ResourceLibraryApi::DataFileHandle dataFile) {
  return OpenFile(file, modulePath, name, dataFile, ArchivePlacement::kWholeFile);
}

unsigned char ReadResourceFileApi(ResourceLibraryApi::FileHandle file, void* buffer,
                                  std::uint64_t count, std::uint32_t* got) {
  // A null buffer is accepted only together with a count of 0. On this refusal `got` is not
  // written, even when it is non-null.
  if (file == nullptr || got == nullptr || (buffer == nullptr && count != 0)) return 0;
  try {
    // Read fills `got` through a reference, so the handler below resets it: a count left by an
    // interrupted read must not look valid.
    return AsFile(file)->Read(buffer, count, *got);
  } catch (...) {
    *got = 0;
    return 0;
  }
}

// On a 0 result `size` is left as it was, so the caller must test the result first.
unsigned char SizeResourceFileApi(ResourceLibraryApi::FileHandle file, std::uint64_t* size) {
  if (file == nullptr || size == nullptr) return 0;
  *size = AsFile(file)->Size();
  return 1;
}

unsigned char RewindResourceFileApi(ResourceLibraryApi::FileHandle file) {
  if (file == nullptr) return 0;
  return AsFile(file)->Rewind();
}

unsigned char GetResourceFileErrorApi(ResourceLibraryApi::FileHandle file, unsigned char* buffer,
                                      std::uint32_t flags) {
  // Any non-zero flag is refused. A 0 result therefore has several meanings: a bad argument, no
  // error to report, or an error that could not be packed into the buffer.
  if (file == nullptr || buffer == nullptr || flags != 0) return 0;
  return PackInto(AsFile(file)->LastError(), buffer);
}

unsigned char GetResourceOpenErrorApi(ResourceLibraryApi::DataFileHandle dataFile,
                                      unsigned char* buffer, std::uint32_t flags) {
  // Takes the same arguments as GetResourceFileErrorApi but asks the context, because a failed
  // open leaves no file handle to ask.
  if (dataFile == nullptr || buffer == nullptr || flags != 0) return 0;
  try {
    return PackInto(AsCache(dataFile)->LastOpenError(), buffer);
  } catch (...) {
    return 0;
  }
}

// Needs no context, and a null handle does nothing. The file's last error goes with it, so it has
// to be fetched first.
void CloseResourceFileApi(ResourceLibraryApi::FileHandle file) { delete AsFile(file); }

}  // extern "C"

// Each export has exactly the type its callers bind it with.
static_assert(std::is_same_v<decltype(&CreateResourceLoaderApi),
                             ResourceLibraryApi::CreateResourceLoaderFunction>);
static_assert(std::is_same_v<decltype(&ValidResourceLoaderApi),
                             ResourceLibraryApi::ValidResourceLoaderFunction>);
static_assert(std::is_same_v<decltype(&StringResourceLoaderApi),
                             ResourceLibraryApi::StringResourceLoaderFunction>);
static_assert(std::is_same_v<decltype(&CommonStringResourceLoaderApi),
                             ResourceLibraryApi::CommonStringResourceLoaderFunction>);
static_assert(std::is_same_v<decltype(&FreeResourceLoaderApi),
                             ResourceLibraryApi::FreeResourceLoaderFunction>);
static_assert(std::is_same_v<decltype(&InitResourceDataFileApi),
                             ResourceLibraryApi::InitResourceDataFileFunction>);
static_assert(std::is_same_v<decltype(&CloseResourceDataFileApi),
                             ResourceLibraryApi::CloseResourceDataFileFunction>);
static_assert(std::is_same_v<decltype(&OpenResourceFileExtApi),
                             ResourceLibraryApi::OpenResourceFileFunction>);
// Both open exports are held to one function type, so a caller can bind either through the same
// pointer type.
static_assert(std::is_same_v<decltype(&OpenResourceFileZipApi),
                             ResourceLibraryApi::OpenResourceFileFunction>);
static_assert(
    std::is_same_v<decltype(&ReadResourceFileApi), ResourceLibraryApi::ReadResourceFileFunction>);
static_assert(
    std::is_same_v<decltype(&SizeResourceFileApi), ResourceLibraryApi::SizeResourceFileFunction>);
static_assert(std::is_same_v<decltype(&RewindResourceFileApi),
                             ResourceLibraryApi::RewindResourceFileFunction>);
static_assert(std::is_same_v<decltype(&GetResourceFileErrorApi),
                             ResourceLibraryApi::GetResourceFileErrorFunction>);
static_assert(std::is_same_v<decltype(&GetResourceOpenErrorApi),
                             ResourceLibraryApi::GetResourceOpenErrorFunction>);
static_assert(
    std::is_same_v<decltype(&CloseResourceFileApi), ResourceLibraryApi::CloseResourceFileFunction>);
