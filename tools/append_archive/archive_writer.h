#pragma once
// The ZIP archive that the build appends to a module: each member deflated with its CRC-32, one
// disk, no ZIP64, fixed time stamps so that the same members always give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace AppendArchive {

struct ArchiveMember {
  std::string name;
  std::vector<unsigned char> data;
};

// Writes the archive into `archive`. Its offsets count from `offsetBase` bytes before the
// archive: the size of the module it is appended to makes them count from the start of the
// file, as ZIP tools expect. False, with the reason in `failure`, when the members do not fit
// a ZIP archive without ZIP64 or deflating fails.
bool BuildArchive(const std::vector<ArchiveMember>& members, std::uint64_t offsetBase,
                  std::vector<unsigned char>& archive, std::string& failure);

}  // namespace AppendArchive
