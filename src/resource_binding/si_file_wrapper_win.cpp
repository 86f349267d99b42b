// Windows: a resource library's open file as the plug-in's input stream.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "errors/catalog.h"
#include "errors/packed_error.h"
#include "resource_binding/bind_export_win.h"
#include "resource_binding/bound_files_win.h"
#include "streams/stream_errors.h"

namespace Resources {
namespace {

using Common::CatalogEntry;
using Common::CatalogText;
using Common::Error;

// One fixed line tag per place that makes an error.
constexpr std::uint64_t kTagNotOpened = 0x52534657'00000001;
constexpr std::uint64_t kTagRead = 0x52534657'00000002;
constexpr std::uint64_t kTagSize = 0x52534657'00000003;
constexpr std::uint64_t kTagRewind = 0x52534657'00000004;
constexpr std::uint64_t kTagUnsupported = 0x52534657'00000005;

// The library counts a read in 32 bits: asking it for more than that could make a whole read
// look short, or a short one whole.
constexpr std::uint64_t kLargestRead = std::numeric_limits<std::uint32_t>::max();

}  // namespace

SIFileWrapper::SIFileWrapper(const char* name, bool useExt,
                             ResourceLibraryApi::DataFileHandle dataFile,
                             const Common::WideString& modulePath)
    : library_(LoadResourceLibrary()), useExt_(useExt) {
  const Common::SharedLibrary& library = *library_;
  open_ = BindExport<ResourceLibraryApi::OpenResourceFileFunction>(
      library, useExt_ ? "OpenResourceFileExtApi" : "OpenResourceFileZipApi");
  close_ =
      BindExport<ResourceLibraryApi::CloseResourceFileFunction>(library, "CloseResourceFileApi");
  rewind_ =
      BindExport<ResourceLibraryApi::RewindResourceFileFunction>(library, "RewindResourceFileApi");
  size_ = BindExport<ResourceLibraryApi::SizeResourceFileFunction>(library, "SizeResourceFileApi");
  read_ = BindExport<ResourceLibraryApi::ReadResourceFileFunction>(library, "ReadResourceFileApi");
  getError_ = BindExport<ResourceLibraryApi::GetResourceFileErrorFunction>(
      library, "GetResourceFileErrorApi");
  // The handle tells whether the file was opened; the byte result adds nothing.
  if (open_) open_(&handle_, modulePath.c_str(), name, dataFile);
  if (!handle_) {
    error = Error(kTagNotOpened, Common::kStreamFileNotFoundCode,
                  CatalogText(CatalogEntry::kFileNotFound));
    // Our resource library says why; any other serves without saying.
    const auto getOpenError = BindExport<ResourceLibraryApi::GetResourceOpenErrorFunction>(
        library, "GetResourceOpenErrorApi");
    if (open_ && getOpenError) {
      unsigned char packed[ResourceLibraryApi::kResourceErrorBufferSize] = {};
      if (getOpenError(dataFile, packed, 0)) {
        SetReason(error, Common::UnpackError(packed, ResourceLibraryApi::kResourceErrorBufferSize));
      }
    }
  }
}

SIFileWrapper::~SIFileWrapper() {
  if (handle_ && close_) close_(handle_);
}

void SIFileWrapper::read(void* buffer, std::uint64_t count, std::uint64_t* got) {
  if (has_error() || !read_) return;
  std::uint32_t delivered = static_cast<std::uint32_t>(*got);
  const unsigned char succeeded = read_(handle_, buffer, std::min(count, kLargestRead), &delivered);
  *got = delivered;
  if (!succeeded)
    RecordFileError(
        Error(kTagRead, Common::kStreamReadFailedCode, CatalogText(CatalogEntry::kReadFailed)));
}

std::uint64_t SIFileWrapper::size() {
  if (has_error() || !size_) return 0;
  std::uint64_t bytes = 0;
  if (!size_(handle_, &bytes))
    RecordFileError(
        Error(kTagSize, Common::kStreamReadFailedCode, CatalogText(CatalogEntry::kReadFailed)));
  return bytes;
}

void SIFileWrapper::rewind() {
  if (has_error() || !rewind_) return;
  if (!rewind_(handle_))
    RecordFileError(
        Error(kTagRewind, Common::kStreamSeekFailedCode, CatalogText(CatalogEntry::kSeekFailed)));
}

void SIFileWrapper::mark_unsupported() { record_unsupported(kTagUnsupported); }

void SIFileWrapper::RecordFileError(const Error& fallback) noexcept {
  // Zeroed, so that whatever the library leaves unwritten ends the chain.
  unsigned char packed[ResourceLibraryApi::kResourceErrorBufferSize] = {};
  if (getError_ && getError_(handle_, packed, 0)) {
    Error reported = Common::UnpackError(packed, ResourceLibraryApi::kResourceErrorBufferSize);
    // Bytes too damaged to yield one entry tell nothing; the failure itself must still show.
    if (reported.IsError()) {
      error = std::move(reported);
      return;
    }
  }
  error = fallback;
}

}  // namespace Resources
