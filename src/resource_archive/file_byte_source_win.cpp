// Windows: module files read through a handle at explicit offsets.
#include "resource_archive/file_byte_source_win.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/scoped_handle_win.h"
#include "core/win32_win.h"

namespace ResourceArchive {
namespace {

// Serves exact byte ranges of an open file, the positioned counterpart of MemoryByteSource.
// OpenFileByteSource opens the handle, measures the file once and hands both to a FileByteSource,
// which owns the handle from then on. ReadAt checks each range against that measured size before
// it asks the system for bytes, and keeps no state between calls.
class FileByteSource final : public ByteSource {
 public:
  FileByteSource(Windows::ScopedFile file, std::uint64_t size)
      : file_(std::move(file)), size_(size) {}

  std::uint64_t Size() const override { return size_; }

  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count,
              std::int32_t& systemError) const override {
    systemError = 0;
    // Subtracting instead of adding keeps a huge count from wrapping round: with size 100, offset
    // 90 and count 20, 20 > 10 refuses the read.
    if (offset > size_ || count > size_ - offset) return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (count != 0) {
      // The offset travels with each call, so reads never race over a shared file position.
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      // ReadFile takes a 32-bit length, so a longer request goes in pieces of at most 1 GiB; 2.5
      // GiB needs at least three rounds.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
      DWORD read = 0;
      if (!::ReadFile(file_.Get(), out, chunk, &read, &at)) {
        const DWORD error = ::GetLastError();
        // End of file counts as a range outside the source, so systemError stays 0 for it.
        if (error != ERROR_HANDLE_EOF) systemError = static_cast<std::int32_t>(error);
        return false;
      }
      if (read == 0) return false;  // the file shrank since it was opened
      out += read;
      offset += read;
      count -= read;
    }
    return true;
  }

 private:
  Windows::ScopedFile file_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileByteSource(const Common::WideString& path,
                                               std::int32_t& systemError) {
  systemError = 0;
  Windows::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) {
    systemError = static_cast<std::int32_t>(::GetLastError());
    return nullptr;
  }
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.Get(), &size)) {
    systemError = static_cast<std::int32_t>(::GetLastError());
    return nullptr;
  }
  return std::make_unique<FileByteSource>(std::move(file),
                                          static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace ResourceArchive
