#pragma once
// Windows: files of the archive appended to the plug-in's module, read through the resource library
// as sized input streams, and the one data file context that the library keeps for the process.
// Windows only. Definitions: bound_data_file_win.cpp (the data file context),
// si_file_wrapper_win.cpp (SIFileWrapper) and bound_files_win.cpp (OpenResourceFile).

#include <cstdint>
#include <memory>

#include "core/text.h"
#include "platform/shared_library_win.h"
#include "resource_archive/resource_library_api_win.h"
#include "resource_binding/resource_library_win.h"
#include "streams/file_object.h"

namespace Resources {

// The data file context, made once by InitResourceDataFileApi and kept; null while the library
// cannot make one, and then asked for again on the next call. A load failure of the library
// raises its load error (0x00000001).
ResourceLibraryApi::DataFileHandle GetResourceDataFile();

// Closes the context and unloads the library; the next GetResourceDataFile starts anew. A
// release step of the library's start-up, run after ReleaseResourceStrings.
void ReleaseResourceDataFile() noexcept;

// One file of the archive over its own load of the resource library. A failure is recorded in
// `error` and never thrown: the file that cannot be opened holds 0x00040011, with the library's
// account of why as its reason when the library has GetResourceOpenErrorApi; a failed read or
// size holds the library's own packed error or else 0x00040001, a failed rewind the packed error
// or else 0x00040005. Once in error it stays so, and read, size and rewind leave the library
// alone. An export that the library lacks makes its operation do nothing, without an error.
class SIFileWrapper final : public Common::si_file {
 public:
  // Opens `name` of the archive appended to `modulePath`, through OpenResourceFileExtApi when
  // `useExt` is set, else OpenResourceFileZipApi. Only a load failure of the library is thrown.
  SIFileWrapper(const char* name, bool useExt, ResourceLibraryApi::DataFileHandle dataFile,
                const Common::WideString& modulePath);
  // Closes the file, if it was opened, before its library is unloaded.
  ~SIFileWrapper() override;

  // `*got` keeps its value when nothing is asked of the library; otherwise it receives what the
  // library delivered, also when the read fails. One call asks for at most 0xFFFFFFFF bytes, as
  // many as the library's 32-bit counter can report.
  void read(void* buffer, std::uint64_t count, std::uint64_t* got) override;
  // 0 in error or without the export; after a failed call, what the library left in the size.
  std::uint64_t size() override;
  void rewind() override;
  void mark_unsupported() override;

 private:
  // Replaces the error state with the file's last error as the library packs it, or with
  // `fallback` when the library supplies none or bytes that unpack to no error.
  void RecordFileError(const Common::Error& fallback) noexcept;

  ResourceLibraryApi::FileHandle handle_ = nullptr;
  std::unique_ptr<Common::SharedLibrary> library_;
  bool useExt_;
  ResourceLibraryApi::OpenResourceFileFunction open_ = nullptr;
  ResourceLibraryApi::CloseResourceFileFunction close_ = nullptr;
  ResourceLibraryApi::RewindResourceFileFunction rewind_ = nullptr;
  ResourceLibraryApi::SizeResourceFileFunction size_ = nullptr;
  ResourceLibraryApi::ReadResourceFileFunction read_ = nullptr;
  ResourceLibraryApi::GetResourceFileErrorFunction getError_ = nullptr;
};

// The file `name` of the plug-in's own archive, or null when it cannot be opened, with the file's
// error (0x00040011 and its reason) in `*openError` when given. Only a load failure of the
// resource library is thrown (0x00000001).
std::unique_ptr<Common::si_file> OpenResourceFile(const char* name,
                                                  Common::Error* openError = nullptr);

}  // namespace Resources
