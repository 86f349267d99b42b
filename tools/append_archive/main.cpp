// Build-time tool: appends a ZIP archive of the member files to a module file.
//   append-archive <module-file> <member-file>...
// Each member is stored under its file's base name. On failure the module is left as it was.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "append_archive/archive_writer.h"

namespace {

namespace fs = std::filesystem;

bool ReadWholeFile(const fs::path& path, std::vector<unsigned char>& contents) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool AppendToFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

int Main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: append-archive <module-file> <member-file>...\n";
    return 2;
  }
  const fs::path module = argv[1];
  std::error_code error;
  const std::uintmax_t moduleSize = fs::file_size(module, error);
  if (error) {
    std::cerr << module.string() << ": error: " << error.message() << '\n';
    return 1;
  }

  std::vector<AppendArchive::ArchiveMember> members;
  std::set<std::string> names;
  for (int i = 2; i < argc; ++i) {
    const fs::path file = argv[i];
    AppendArchive::ArchiveMember member;
    member.name = file.filename().string();
    if (!names.insert(member.name).second) {
      std::cerr << file.string() << ": error: a second member named " << member.name << '\n';
      return 1;
    }
    if (!ReadWholeFile(file, member.data)) {
      std::cerr << file.string() << ": error: cannot read the file\n";
      return 1;
    }
    members.push_back(std::move(member));
  }

  std::vector<unsigned char> archive;
  std::string failure;
  if (!AppendArchive::BuildArchive(members, moduleSize, archive, failure)) {
    std::cerr << module.string() << ": error: " << failure << '\n';
    return 1;
  }
  if (!AppendToFile(module, archive)) {
    std::cerr << module.string() << ": error: cannot append the archive\n";
    fs::resize_file(module, moduleSize, error);  // drop whatever part was written
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& failure) {
    std::cerr << "append-archive: error: " << failure.what() << '\n';
    return 1;
  }
}
