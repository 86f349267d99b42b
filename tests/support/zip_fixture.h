#pragma once
// ZIP archives for the tests, written here independently of the append-archive tool, with every
// field that the reader checks open to being set wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ResourceTest {

struct FixtureMember {
  FixtureMember(std::string name, std::string data, bool deflate = true)
      : name(std::move(name)), data(std::move(data)), deflate(deflate) {}

  std::string name;
  std::string data;  // as read back
  bool deflate = true;
  // Declared values; unset, the true ones.
  std::optional<std::uint32_t> crc;
  std::optional<std::uint32_t> compressedSize;
  std::optional<std::uint32_t> size;
  std::optional<std::uint16_t> method;
  std::uint16_t flags = 0;
  std::string centralExtra;                  // extra field of the directory entry
  std::optional<std::string> localName;      // the local header's name, when it differs
  std::optional<std::uint16_t> localMethod;  // the local header's method, when it differs
  std::optional<std::uint16_t> localFlags;   // the local header's flags, when they differ
  // The local header's CRC-32 and sizes, when they differ from the declared ones.
  std::optional<std::uint32_t> localCrc;
  std::optional<std::uint32_t> localCompressedSize;
  std::optional<std::uint32_t> localSize;
  std::optional<std::uint32_t> localOffset;  // from the archive's start
  std::string compressedData;                // replaces the real compressed bytes when non-empty
};

struct FixtureArchive {
  std::string prefix;                 // the module's bytes before the archive
  bool offsetsFromFileStart = false;  // as `zip -A` writes them; else from the archive's start
  std::vector<FixtureMember> members;
  std::string comment;

  std::string Build() const;
};

// Raw deflate, as ZIP stores it.
std::string Deflate(const std::string& data);
std::uint32_t Crc32(const std::string& data);
// Bytes that do not repeat, so that they deflate to more than a few bytes.
std::string Noise(std::size_t size, std::uint32_t seed);

// The end record closes Build()'s result when there is no comment.
constexpr std::size_t kEndRecordSize = 22;

// The headers of a PE module, 64-bit (optional header magic 0x20B) or 32-bit (0x10B), with 16
// data directories, all empty; `directories` changes their count. The security directory
// (number 4, a file offset and a size) lies at SecurityDirectoryAt(wide).
std::string PeHeaders(bool wide = true, std::uint32_t directories = 16);
std::size_t SecurityDirectoryAt(bool wide = true);
// Where the security directory of the PE module `module` lies, found through its headers.
std::size_t SecurityDirectoryOf(const std::string& module);
// The PE module `file` signed as a signing tool leaves it: zero bytes up to the next multiple of
// 8, then a certificate table of `tableSize` bytes, which the security directory names.
std::string Signed(std::string file, std::size_t tableSize = 24);

void Put16(std::string& bytes, std::size_t at, std::uint16_t value);
void Put32(std::string& bytes, std::size_t at, std::uint32_t value);

}  // namespace ResourceTest
