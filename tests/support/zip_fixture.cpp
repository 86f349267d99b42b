#include "support/zip_fixture.h"

#include <zlib.h>

namespace ResourceTest {
namespace {

void Le(std::string& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace

std::string Deflate(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::uint32_t Crc32(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string Noise(std::size_t size, std::uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

namespace {
constexpr std::size_t kPeHeadersAt = 64;
}  // namespace

std::string PeHeaders(bool wide, std::uint32_t directories) {
  std::string headers(kPeHeadersAt, '\0');
  headers[0] = 'M';
  headers[1] = 'Z';
  Put32(headers, 0x3C, kPeHeadersAt);
  const std::size_t optionalSize = (wide ? 112 : 96) + 16 * 8;
  Le(headers, 0x00004550, 4);
  Le(headers, wide ? 0x8664 : 0x014C, 2);  // machine
  headers.append(2 + 4 + 4 + 4, '\0');     // sections, time stamp, symbols
  Le(headers, optionalSize, 2);
  Le(headers, 0x2022, 2);  // characteristics: a DLL
  std::string optional(optionalSize, '\0');
  Put16(optional, 0, wide ? 0x20B : 0x10B);
  Put32(optional, wide ? 108 : 92, directories);
  return headers + optional;
}

std::size_t SecurityDirectoryAt(bool wide) {
  return kPeHeadersAt + 4 + 20 + (wide ? 112 : 96) + 4 * 8;
}

std::size_t SecurityDirectoryOf(const std::string& module) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(module.at(at)); };
  const std::size_t headers =
      byte(0x3C) | byte(0x3D) << 8 | byte(0x3E) << 16 | static_cast<std::size_t>(byte(0x3F)) << 24;
  const bool wide = (byte(headers + 24) | byte(headers + 25) << 8) == 0x20B;
  return headers + 4 + 20 + (wide ? 112 : 96) + 4 * 8;
}

std::string Signed(std::string file, std::size_t tableSize) {
  const std::size_t directory = SecurityDirectoryOf(file);
  file.append((8 - file.size() % 8) % 8, '\0');
  Put32(file, directory, static_cast<std::uint32_t>(file.size()));
  Put32(file, directory + 4, static_cast<std::uint32_t>(tableSize));
  std::string table(tableSize, '\x5A');
  if (tableSize >= 8) {
    Put32(table, 0, static_cast<std::uint32_t>(tableSize));  // dwLength
    Put16(table, 4, 0x0200);                                 // revision 2.0
    Put16(table, 6, 0x0002);                                 // PKCS#7 signed data
  }
  return file + table;
}

std::string FixtureArchive::Build() const {
  const std::uint64_t base = offsetsFromFileStart ? prefix.size() : 0;
  std::string archive;
  std::string directory;
  for (const FixtureMember& m : members) {
    const std::string stored =
        !m.compressedData.empty() ? m.compressedData : (m.deflate ? Deflate(m.data) : m.data);
    const std::uint16_t method = m.method.value_or(m.deflate ? 8 : 0);
    const std::uint32_t crc = m.crc.value_or(Crc32(m.data));
    const std::uint32_t compressed =
        m.compressedSize.value_or(static_cast<std::uint32_t>(stored.size()));
    const std::uint32_t size = m.size.value_or(static_cast<std::uint32_t>(m.data.size()));
    const std::string& localName = m.localName ? *m.localName : m.name;
    const std::uint32_t offset =
        m.localOffset.value_or(static_cast<std::uint32_t>(base + archive.size()));

    Le(archive, 0x04034B50, 4);
    Le(archive, 20, 2);
    Le(archive, m.localFlags.value_or(m.flags), 2);
    Le(archive, m.localMethod.value_or(method), 2);
    Le(archive, 0, 4);  // time and date
    Le(archive, m.localCrc.value_or(crc), 4);
    Le(archive, m.localCompressedSize.value_or(compressed), 4);
    Le(archive, m.localSize.value_or(size), 4);
    Le(archive, localName.size(), 2);
    Le(archive, 0, 2);
    archive += localName;
    archive += stored;

    Le(directory, 0x02014B50, 4);
    Le(directory, 20, 2);
    Le(directory, 20, 2);
    Le(directory, m.flags, 2);
    Le(directory, method, 2);
    Le(directory, 0, 4);
    Le(directory, crc, 4);
    Le(directory, compressed, 4);
    Le(directory, size, 4);
    Le(directory, m.name.size(), 2);
    Le(directory, m.centralExtra.size(), 2);
    Le(directory, 0, 2);  // comment
    Le(directory, 0, 2);  // disk
    Le(directory, 0, 2);  // internal attributes
    Le(directory, 0, 4);  // external attributes
    Le(directory, offset, 4);
    directory += m.name;
    directory += m.centralExtra;
  }
  const std::uint64_t directoryOffset = base + archive.size();
  archive += directory;
  Le(archive, 0x06054B50, 4);
  Le(archive, 0, 2);
  Le(archive, 0, 2);
  Le(archive, members.size(), 2);
  Le(archive, members.size(), 2);
  Le(archive, directory.size(), 4);
  Le(archive, directoryOffset, 4);
  Le(archive, comment.size(), 2);
  archive += comment;
  return prefix + archive;
}

}  // namespace ResourceTest
