#include "resource_archive/zip_member_reader.h"

#include <algorithm>
#include <utility>

#include <zlib.h>

#include "resource_archive/zip_format.h"

namespace ResourceArchive {

namespace {
constexpr std::size_t kInputChunk = 64 * 1024;
}  // namespace

// zlib's raw inflate state (no zlib or gzip wrapper, as ZIP stores it).
struct ZipMemberReader::Inflater {
  z_stream stream{};
  bool ready = false;

  Inflater() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

ZipMemberReader::ZipMemberReader(const ByteSource& source, MemberLocation location)
    : source_(source), location_(std::move(location)) {
  if (location_.method == Zip::kMethodDeflated) {
    inflater_ = std::make_unique<Inflater>();
    if (!inflater_->ready) fault_ = ArchiveFault::kNoMemory;
    input_.resize(std::min<std::size_t>(kInputChunk, location_.compressedSize));
  }
  if (fault_ == ArchiveFault::kNone) CheckWhole();
}

// Decodes the member once to its declared end, so that its size and CRC-32 are known good
// before a byte of it is handed out: a reader that stops early would otherwise take damaged
// bytes for good ones. A member found damaged keeps its fault for good.
void ZipMemberReader::CheckWhole() {
  std::vector<unsigned char> scratch(std::min<std::size_t>(kInputChunk, location_.size));
  ArchiveFault fault = ArchiveFault::kNone;
  do {
    std::size_t got = 0;
    fault = Read(scratch.data(), scratch.size(), got);
  } while (fault == ArchiveFault::kNone && !verified_);
  if (fault != ArchiveFault::kNone) {
    damage_ = fault;
    return;
  }
  Restart();
}

ZipMemberReader::~ZipMemberReader() = default;

ArchiveFault ZipMemberReader::Fail(ArchiveFault fault) {
  fault_ = fault;
  return fault;
}

ArchiveFault ZipMemberReader::Read(void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (fault_ != ArchiveFault::kNone) return fault_;
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, location_.size - produced_));
  auto* out = static_cast<unsigned char*>(buffer);
  const ArchiveFault fault = location_.method == Zip::kMethodStored
                                 ? ReadStored(out, wanted, got)
                                 : ReadDeflated(out, wanted, got);
  crc_ = static_cast<std::uint32_t>(crc32(crc_, out, static_cast<uInt>(got)));
  produced_ += got;
  if (fault != ArchiveFault::kNone) return Fail(fault);
  if (produced_ == location_.size && !verified_) return Verify();
  return ArchiveFault::kNone;
}

ArchiveFault ZipMemberReader::ReadStored(unsigned char* buffer, std::size_t count,
                                         std::size_t& got) {
  if (count != 0 && !source_.ReadAt(location_.dataOffset + produced_, buffer, count, systemError_))
    return ArchiveFault::kReadFailed;
  got = count;
  return ArchiveFault::kNone;
}

ArchiveFault ZipMemberReader::Inflate(unsigned char* buffer, std::size_t count, std::size_t& got) {
  z_stream& stream = inflater_->stream;
  stream.next_out = buffer;
  stream.avail_out = static_cast<uInt>(count);  // count <= the declared 32-bit size
  ArchiveFault fault = ArchiveFault::kNone;
  while (stream.avail_out != 0 && !streamEnded_) {
    // inflate may still hold output from input it has taken, so it runs before input is
    // missed; it answers Z_BUF_ERROR once it can do nothing more without input.
    if (stream.avail_in == 0 && consumed_ < location_.compressedSize) {
      const std::size_t chunk = static_cast<std::size_t>(
          std::min<std::uint64_t>(location_.compressedSize - consumed_, input_.size()));
      if (!source_.ReadAt(location_.dataOffset + consumed_, input_.data(), chunk, systemError_)) {
        fault = ArchiveFault::kReadFailed;
        break;
      }
      consumed_ += chunk;
      stream.next_in = input_.data();
      stream.avail_in = static_cast<uInt>(chunk);
    }
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      streamEnded_ = true;
    } else if (result == Z_MEM_ERROR) {
      fault = ArchiveFault::kNoMemory;
      break;
    } else if (result != Z_OK) {
      // Z_BUF_ERROR here means the input ran out before the stream's end marker.
      fault = ArchiveFault::kCorruptData;
      break;
    }
  }
  got = count - stream.avail_out;
  return fault;
}

ArchiveFault ZipMemberReader::ReadDeflated(unsigned char* buffer, std::size_t count,
                                           std::size_t& got) {
  const ArchiveFault fault = Inflate(buffer, count, got);
  if (fault != ArchiveFault::kNone) return fault;
  return got < count ? ArchiveFault::kSizeMismatch : ArchiveFault::kNone;  // ended early
}

// At the declared size the stream must end without giving another byte.
ArchiveFault ZipMemberReader::FinishDeflated() {
  unsigned char extra;
  std::size_t got = 0;
  const ArchiveFault fault = Inflate(&extra, 1, got);
  if (fault != ArchiveFault::kNone) return fault;
  return got != 0 ? ArchiveFault::kSizeMismatch : ArchiveFault::kNone;
}

ArchiveFault ZipMemberReader::Verify() {
  if (location_.method == Zip::kMethodDeflated) {
    const ArchiveFault fault = FinishDeflated();
    if (fault != ArchiveFault::kNone) return Fail(fault);
  }
  if (crc_ != location_.crc) return Fail(ArchiveFault::kBadCrc);
  verified_ = true;
  return ArchiveFault::kNone;
}

ArchiveFault ZipMemberReader::Rewind() {
  if (damage_ != ArchiveFault::kNone) return Fail(damage_);
  return Restart();
}

ArchiveFault ZipMemberReader::Restart() {
  consumed_ = produced_ = 0;
  crc_ = 0;
  streamEnded_ = verified_ = false;
  fault_ = ArchiveFault::kNone;
  systemError_ = 0;
  if (inflater_) {
    if (!inflater_->ready) return Fail(ArchiveFault::kNoMemory);
    inflater_->stream.avail_in = 0;
    if (inflateReset(&inflater_->stream) != Z_OK) return Fail(ArchiveFault::kNoMemory);
  }
  return ArchiveFault::kNone;
}

}  // namespace ResourceArchive
