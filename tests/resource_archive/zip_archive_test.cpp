/*
 * Checks the reading of a ZIP archive that stands alone or follows a module, over files built in
 * memory. The path has three stages in a fixed order: ZipDirectory reads the end record and the
 * entries, Locate compares one entry with its local header, and ZipMemberReader checks the data
 * and hands it out. Each stage answers with an ArchiveFault, and tables of cases damage a sound
 * file and name the fault expected. The last tests turn faults into error objects and pack them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "errors/packed_error.h"
#include "resource_archive/byte_source.h"
#include "resource_archive/zip_directory.h"
#include "resource_archive/zip_member_reader.h"
#include "support/zip_fixture.h"

namespace {

using ResourceArchive::ArchiveFault;
using ResourceArchive::ArchivePlacement;
using ResourceArchive::MemberLocation;
using ResourceArchive::MemoryByteSource;
using ResourceArchive::ZipDirectory;
using ResourceArchive::ZipMemberReader;
using ResourceTest::FixtureArchive;
using ResourceTest::FixtureMember;

// Comparing descriptions instead of values makes a failed check print readable text. It loses
// nothing, since the listed faults share no description, which a test below checks.
const char* Name(ArchiveFault fault) { return ResourceArchive::DescribeFault(fault); }

// The file's bytes in an array of exactly their size, so that a read past the end shows under
// AddressSanitizer.
struct ExactFile {
  // The source is built before the bytes are copied in, which works because it reads the array
  // later through the pointer; the array must therefore outlive every use of the source.
  explicit ExactFile(const std::string& bytes)
      : data(new unsigned char[bytes.size() + 1]), source(data, bytes.size()) {
    std::copy(bytes.begin(), bytes.end(), data);
  }
  ~ExactFile() { delete[] data; }
  // Declared ahead of source: members are initialised in declaration order, and source takes this
  // pointer.
  unsigned char* data;
  MemoryByteSource source;
};

ArchiveFault ReadDirectory(const std::string& file,
                           ArchivePlacement placement = ArchivePlacement::kAppended) {
  ExactFile exact(file);
  ZipDirectory directory;
  return directory.Read(exact.source, placement);
}

// Runs the first two stages. A fault from the directory is returned as it is, so a case that
// expects one from Locate fails visibly if its edit upset the directory instead.
ArchiveFault LocateMember(const std::string& file, const std::string& name) {
  ExactFile exact(file);
  ZipDirectory directory;
  const ArchiveFault read = directory.Read(exact.source, ArchivePlacement::kAppended);
  if (read != ArchiveFault::kNone) return read;
  MemberLocation location;
  // Starts at -1 so that the check below shows Locate setting it: 0 with or without a fault, as a
  // source in memory has no system error to report.
  std::int32_t systemError = -1;
  const ArchiveFault fault = directory.Locate(exact.source, name, location, systemError);
  EXPECT_EQ(systemError, 0);
  return fault;
}

// Reads the first member whole in chunks of `chunk` bytes; the fault that stopped it, with
// what was delivered up to it in `contents`.
ArchiveFault ReadMember(const std::string& file, std::string& contents, std::size_t chunk) {
  ExactFile exact(file);
  ZipDirectory directory;
  const ArchiveFault read = directory.Read(exact.source, ArchivePlacement::kAppended);
  if (read != ArchiveFault::kNone) return read;
  MemberLocation location;
  std::int32_t systemError = 0;
  const ArchiveFault located =
      directory.Locate(exact.source, directory.entries().at(0).name, location, systemError);
  if (located != ArchiveFault::kNone) return located;
  ZipMemberReader reader(exact.source, location);
  contents.clear();
  std::string buffer(chunk, '\xCC');
  for (;;) {
    std::size_t got = 12345;
    const ArchiveFault fault = reader.Read(buffer.data(), chunk, got);
    EXPECT_LE(got, chunk);
    contents.append(buffer, 0, got);
    if (fault != ArchiveFault::kNone) {
      // A fault stays until a rewind.
      std::size_t again = 99;
      EXPECT_EQ(reader.Read(buffer.data(), chunk, again), fault);
      EXPECT_EQ(again, 0u);
      return fault;
    }
    // A short read marks the end. "hello" in chunks of 3 comes as 3 and 2; a member that fills its
    // last chunk exactly takes one more call, which gives 0 bytes.
    if (got < chunk) return ArchiveFault::kNone;
  }
}

FixtureArchive OneMember(FixtureMember member, std::string prefix = "MZ module bytes") {
  FixtureArchive archive;
  archive.prefix = std::move(prefix);
  archive.members.push_back(std::move(member));
  return archive;
}

// Offsets may count from the archive's first byte or from the file's; the reader has to find out
// which, since nothing in the call tells it.
TEST(ZipArchive, ReadsStoredAndDeflatedMembersWhereverTheArchiveStarts) {
  struct Case {
    const char* label;
    std::string data;
    bool deflate;
    std::string prefix;
    bool offsetsFromFileStart;
    std::size_t chunk;
  };
  // 204,800 bytes of noise and a run of 70,000 make 274,800. In chunks of 7777 that is 35 full
  // reads and one of 2,605; the stored case asks for all at once.
  const std::string large = ResourceTest::Noise(200 * 1024, 7) + std::string(70000, 'x');
  const std::vector<Case> cases = {
      {"deflated, appended, archive offsets", "hello, archive", true, "MZ\x90", false, 4},
      {"stored, appended, archive offsets", "hello, archive", false, "MZ\x90", false, 4},
      {"deflated, offsets from the file's start", "hello", true, std::string(5000, 'p'), true, 3},
      {"stored, nothing before the archive", "hello", false, "", false, 100},
      {"empty deflated member", "", true, "MZ", false, 10},
      {"empty stored member", "", false, "MZ", false, 10},
      {"large deflated member across input chunks", large, true, "MZ", false, 7777},
      {"large stored member in one read", large, false, "MZ", false, large.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FixtureMember member{"member.bin", c.data, c.deflate};
    FixtureArchive archive = OneMember(member, c.prefix);
    archive.offsetsFromFileStart = c.offsetsFromFileStart;
    std::string contents;
    EXPECT_EQ(ReadMember(archive.Build(), contents, c.chunk), ArchiveFault::kNone);
    EXPECT_TRUE(contents == c.data) << contents.size() << " bytes read of " << c.data.size();
  }
}

TEST(ZipArchive, FindsEachMemberByExactNameAndTheFirstOfTwo) {
  FixtureArchive archive;
  archive.prefix = "MZ";
  // The comment holds the end record's signature. A search going back from the file's end meets it
  // before the real record and must reject it, as what follows is no record that ends with the
  // file.
  archive.comment = "comment with PK\x05\x06 inside";
  archive.members = {{"hollin.msg", "catalog", true},
                     {"resource.xml", "strings", false},
                     {"hollin.msg", "second copy", true}};
  ExactFile exact(archive.Build());
  ZipDirectory directory;
  ASSERT_EQ(directory.Read(exact.source, ArchivePlacement::kAppended), ArchiveFault::kNone);
  ASSERT_EQ(directory.entries().size(), 3u);
  EXPECT_EQ(directory.archiveStart(), 2u);

  for (const auto& [name, expected] : std::vector<std::pair<std::string, std::string>>{
           {"hollin.msg", "catalog"}, {"resource.xml", "strings"}}) {
    SCOPED_TRACE(name);
    MemberLocation location;
    std::int32_t systemError = 0;
    ASSERT_EQ(directory.Locate(exact.source, name, location, systemError), ArchiveFault::kNone);
    ZipMemberReader reader(exact.source, location);
    std::string buffer(64, '\0');
    std::size_t got = 0;
    ASSERT_EQ(reader.Read(buffer.data(), buffer.size(), got), ArchiveFault::kNone);
    EXPECT_EQ(buffer.substr(0, got), expected);
    EXPECT_EQ(reader.size(), expected.size());
  }
  MemberLocation location;
  std::int32_t systemError = 0;
  // Another case, a name cut short, and one with a NUL and a further letter: the explicit length
  // 12 keeps both in the string, so a comparison that stopped at the NUL would wrongly match.
  for (const std::string& missing :
       std::vector<std::string>{"HOLLIN.MSG", "hollin.ms", "", std::string("hollin.msg\0x", 12)}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(directory.Locate(exact.source, missing, location, systemError),
              ArchiveFault::kNotFound);
  }
}

// A sound member reads again from its first byte after a rewind; a damaged one stays refused,
// rewound or not, and never hands out a byte.
TEST(ZipArchive, RewindStartsAgainButADamagedMemberStaysRefused) {
  FixtureMember member{"m", ResourceTest::Noise(3000, 3), true};
  // One bit off the true checksum, so the data itself inflates well and only the CRC check can
  // object.
  member.crc = ResourceTest::Crc32(member.data) ^ 1;
  for (bool badCrc : {false, true}) {
    SCOPED_TRACE(badCrc ? "bad CRC" : "good member");
    FixtureMember m = member;
    if (!badCrc) m.crc.reset();
    ExactFile exact(OneMember(m).Build());
    ZipDirectory directory;
    ASSERT_EQ(directory.Read(exact.source, ArchivePlacement::kAppended), ArchiveFault::kNone);
    MemberLocation location;
    std::int32_t systemError = 0;
    ASSERT_EQ(directory.Locate(exact.source, "m", location, systemError), ArchiveFault::kNone);
    ZipMemberReader reader(exact.source, location);
    const ArchiveFault expected = badCrc ? ArchiveFault::kBadCrc : ArchiveFault::kNone;
    // Each pass over the sound member reads 10 bytes, then asks for 4000 and gets the remaining
    // 2990. The second pass repeats this after Rewind, where a sound member must start over and a
    // damaged one must give the same fault.
    for (int pass = 0; pass < 2; ++pass) {
      std::string buffer(4000, '\xCC');
      std::size_t got = 99;
      EXPECT_EQ(reader.Read(buffer.data(), 10, got), expected);
      EXPECT_EQ(got, badCrc ? 0u : 10u);
      // A refused read must leave the buffer itself untouched, not only report 0 bytes; the 0xCC
      // filling shows it.
      EXPECT_EQ(buffer.substr(0, 10), badCrc ? std::string(10, '\xCC') : m.data.substr(0, 10));
      EXPECT_EQ(reader.Read(buffer.data(), buffer.size(), got), expected);
      EXPECT_EQ(got, badCrc ? 0u : m.data.size() - 10);
      EXPECT_EQ(reader.Rewind(), expected);
    }
  }
}

// Every cut of an archive loses its end record.
TEST(ZipArchive, EveryTruncationIsRefusedAsNoArchive) {
  FixtureArchive archive;
  archive.prefix = "MZ";
  archive.members = {{"a.txt", "first member", true}, {"b.txt", "second", false}};
  const std::string file = archive.Build();
  // No comment is set, so the end record is the file's last part and even a cut of one byte breaks
  // it. The whole file is read first, to show that the refusals come from the cut.
  ASSERT_EQ(ReadDirectory(file), ArchiveFault::kNone);
  for (std::size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(ReadDirectory(file.substr(0, length)), ArchiveFault::kNoArchive);
  }
}

TEST(ZipArchive, DamagedDirectoriesAreRefused) {
  FixtureArchive archive;
  archive.prefix = "MZ";
  archive.members = {{"a.txt", "first member", true}, {"b.txt", "second", false}};
  const std::string good = archive.Build();
  // The archive has no comment, so the end record is exactly the last bytes. The edits count from
  // its start: 4 is the disk number, 8 the entries on this disk, 10 the total, 12 the directory's
  // size, 16 its offset and 20 the comment's length.
  const std::size_t end = good.size() - ResourceTest::kEndRecordSize;
  // Two entries of 46 fixed bytes, plus the names a.txt and b.txt of 5 bytes each: 102. The
  // directory ends where the end record begins, so end - directorySize is its first entry.
  const std::uint32_t directorySize = 2 * 46 + 10;
  using Edit = std::function<void(std::string&)>;
  // The expected faults also fix the order of the checks. The entry count marker makes the two
  // counts differ, yet the answer is kZip64 and not kMultiDisk; the ZIP64 locator is written over
  // part of the second entry, yet the answer is not kDamagedDirectory. Moving a check in the
  // reader can therefore break a case whose own rule still holds.
  struct Case {
    const char* label;
    Edit edit;
    ArchiveFault expected;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"not a ZIP file at all", [](std::string& f) { f = "MZ just a module"; },
       ArchiveFault::kNoArchive},
      {"an empty file", [](std::string& f) { f.clear(); }, ArchiveFault::kNoArchive},
      {"comment length past the end",
       [&](std::string& f) { ResourceTest::Put16(f, end + 20, 5); }, ArchiveFault::kNoArchive},
      {"directory offset beyond the file",
       [&](std::string& f) { ResourceTest::Put32(f, end + 16, 0x7FFFFFF0); },
       ArchiveFault::kDamagedDirectory},
      {"directory size larger than the file",
       [&](std::string& f) { ResourceTest::Put32(f, end + 12, 0x00FFFFFF); },
       ArchiveFault::kDamagedDirectory},
      {"directory size one byte short",
       [&](std::string& f) { ResourceTest::Put32(f, end + 12, directorySize - 1); },
       ArchiveFault::kDamagedDirectory},
      {"directory size one byte long",
       [&](std::string& f) { ResourceTest::Put32(f, end + 12, directorySize + 1); },
       ArchiveFault::kDamagedDirectory},
      {"one entry more than the directory holds",
       [&](std::string& f) {
         // Both counts change together; with only one changed the file would be refused as
         // kMultiDisk instead.
         ResourceTest::Put16(f, end + 8, 3);
         ResourceTest::Put16(f, end + 10, 3);
       },
       ArchiveFault::kBadEntryCount},
      {"one entry fewer than the directory holds",
       [&](std::string& f) {
         ResourceTest::Put16(f, end + 8, 1);
         ResourceTest::Put16(f, end + 10, 1);
       },
       ArchiveFault::kBadEntryCount},
      {"no entries counted in a directory that holds two",
       [&](std::string& f) {
         // A count of 0 has to be compared with the directory's size as well, or the archive would
         // pass as an empty one.
         ResourceTest::Put16(f, end + 8, 0);
         ResourceTest::Put16(f, end + 10, 0);
       },
       ArchiveFault::kBadEntryCount},
      {"one entry fewer, and bytes that are no entry after it",
       [&](std::string& f) {
         ResourceTest::Put16(f, end + 8, 1);
         ResourceTest::Put16(f, end + 10, 1);
         // 46 + 5 steps over the first entry to the signature of the second. What is left over
         // then is no uncounted entry but damage, hence a different fault from the cases above.
         f[end - directorySize + 46 + 5] = 'X';
       },
       ArchiveFault::kDamagedDirectory},
      {"entry signature wrong",
       [&](std::string& f) { f[end - directorySize] = 'X'; }, ArchiveFault::kDamagedDirectory},
      {"name length running past the directory",
       [&](std::string& f) { ResourceTest::Put16(f, end - directorySize + 28, 500); },
       ArchiveFault::kDamagedDirectory},
      {"second disk", [&](std::string& f) { ResourceTest::Put16(f, end + 4, 1); },
       ArchiveFault::kMultiDisk},
      {"entries on this disk differ from the total",
       [&](std::string& f) { ResourceTest::Put16(f, end + 8, 1); }, ArchiveFault::kMultiDisk},
      {"ZIP64 directory offset marker",
       [&](std::string& f) { ResourceTest::Put32(f, end + 16, 0xFFFFFFFF); },
       ArchiveFault::kZip64},
      {"ZIP64 entry count marker",
       [&](std::string& f) { ResourceTest::Put16(f, end + 10, 0xFFFF); }, ArchiveFault::kZip64},
      {"ZIP64 end locator before the end record",
       [&](std::string& f) { ResourceTest::Put32(f, end - 20, 0x07064B50); },
       ArchiveFault::kZip64},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string file = good;
    c.edit(file);
    EXPECT_STREQ(Name(ReadDirectory(file)), Name(c.expected));
  }
}

// A module with one member whose archive ends `padding` bytes before the next multiple of 8,
// so that a signing tool puts `padding` zero bytes before its certificate table.
std::string ModuleNeedingPadding(std::size_t padding, bool wide = true,
                                 const std::string& data = "signed member data") {
  // Even paddings deflate the member and odd ones store it, so a loop over all eight covers both
  // methods.
  FixtureArchive archive =
      OneMember({"m", data, padding % 2 == 0}, ResourceTest::PeHeaders(wide) + "module");
  // The comment's length moves the archive's end to each padding in turn.
  const std::size_t unpadded = archive.Build().size();
  // The comment ends the file, so each character adds one byte. For padding 3 the size must leave
  // 5 when divided by 8: an unpadded size that leaves 6 gets (5 + 8 - 6) % 8 = 7 characters, and 6
  // + 7 = 13 leaves 5. The added 8 keeps the unsigned difference from going below zero.
  archive.comment.assign(((8 - padding) % 8 + 8 - unpadded % 8) % 8, 'c');
  return archive.Build();
}

// A module signed after its archive was appended: the certificate table follows the archive,
// after up to 7 zero bytes that align it, and the members read as before.
TEST(ZipArchive, SignedModuleArchiveEndsWhereItsCertificateTableStarts) {
  for (const bool wide : {true, false}) {
    for (std::size_t padding = 0; padding < 8; ++padding) {
      SCOPED_TRACE(::testing::Message() << (wide ? "PE32+" : "PE32") << ", padding " << padding);
      const std::string bare = ModuleNeedingPadding(padding, wide);
      const std::string file = ResourceTest::Signed(bare, 24);
      // Shows that the fixture added exactly the padding asked for; otherwise the loop could test
      // one alignment eight times.
      ASSERT_EQ(file.size(), bare.size() + padding + 24);
      std::string contents;
      EXPECT_STREQ(Name(ReadMember(file, contents, 1000)), Name(ArchiveFault::kNone));
      EXPECT_EQ(contents, "signed member data");
    }
  }
}

// What signing tools leave is read; every other layout of the table, of its alignment and of
// the bytes after the archive is refused for its own fault, and never read outside the file
// (the file is an exact array). Each row starts from the module signed with a 24-byte table
// after `padding` zero bytes; the edit gets the table's offset.
TEST(ZipArchive, CertificateTableLayouts) {
  // File offset of the header's security directory: four bytes with the table's offset, then four
  // with its size.
  const std::size_t directory = ResourceTest::SecurityDirectoryAt();
  using Edit = std::function<void(std::string&, std::uint32_t)>;
  // Changes only what the header says about the table; the table's bytes stay where they are,
  // which lets a case set the two against each other.
  const auto table = [&](std::uint32_t offset, std::uint32_t size) {
    return [=](std::string& f, std::uint32_t) {
      ResourceTest::Put32(f, directory, offset);
      ResourceTest::Put32(f, directory + 4, size);
    };
  };
  // The table's entries replaced by entries of these dwLength values, each at the previous one's
  // length rounded up to 8.
  const auto entries = [](std::vector<std::uint32_t> lengths) {
    return [=](std::string& f, std::uint32_t tableAt) {
      std::size_t at = tableAt;
      for (const std::uint32_t length : lengths) {
        ResourceTest::Put32(f, at, length);
        // For 13 and 8 the second entry starts at 16 and ends at 24, the table's end. For 16 and 9
        // it ends at 25, rounded up to 32, and runs past it.
        at += (length + 7) / 8 * 8;
      }
    };
  };
  // What remove-signature leaves: no table, the security directory cleared, the zeros kept.
  const auto stripped = [&](std::string& f, std::uint32_t tableAt) {
    f.resize(tableAt);
    ResourceTest::Put32(f, directory, 0);
    ResourceTest::Put32(f, directory + 4, 0);
  };
  struct Case {
    const char* label;
    std::size_t padding;
    Edit edit;
    ArchiveFault expected;
  };
  // Where the headers lead to no table, as in the last rows, the 24 bytes count as ordinary bytes
  // after the archive. 64 is the offset of the PE signature; 4 + 20 skip it and the file header,
  // and 108 more is the count of directories in the PE32+ form. A count of 4 leaves out the
  // security directory, which is the fifth.
  const std::vector<Case> cases = {
      {"signed as a signing tool leaves it", 3, [](std::string&, std::uint32_t) {},
       ArchiveFault::kNone},
      {"seven zero bytes before the table", 7, [](std::string&, std::uint32_t) {},
       ArchiveFault::kNone},
      {"no zero bytes before the table", 0, [](std::string&, std::uint32_t) {},
       ArchiveFault::kNone},
      {"eight zero bytes before the table", 0,
       [&](std::string& f, std::uint32_t tableAt) {
         // The table moves 8 bytes on, so the header must follow; the one thing wrong is then the
         // eight zeros, more than aligning to 8 can ever need.
         f.insert(tableAt, 8, '\0');
         ResourceTest::Put32(f, directory, tableAt + 8);
       },
       ArchiveFault::kBytesAfterArchive},
      {"a padding byte that is not zero", 3,
       [](std::string& f, std::uint32_t tableAt) { f[tableAt - 1] = 'x'; },
       ArchiveFault::kBytesAfterArchive},
      {"the signature removed, seven zero bytes kept", 7, stripped, ArchiveFault::kNone},
      {"the signature removed, three zero bytes kept", 3, stripped, ArchiveFault::kNone},
      {"the signature removed, eight zero bytes kept", 0,
       [&](std::string& f, std::uint32_t tableAt) {
         stripped(f, tableAt);
         f.append(8, '\0');
       },
       ArchiveFault::kBytesAfterArchive},
      {"the signature removed, a byte other than zero kept", 3,
       [&](std::string& f, std::uint32_t tableAt) {
         stripped(f, tableAt);
         f.back() = '\x01';
       },
       ArchiveFault::kBytesAfterArchive},
      // A size of 0 names no table, wherever the offset points.
      {"size 0 at an offset inside the file, no table", 5,
       [&](std::string& f, std::uint32_t tableAt) {
         // Only the five padding zeros remain after the archive. The offset now points 64 bytes
         // before the old table and must be ignored because the size is 0.
         f.resize(tableAt);
         table(tableAt - 64, 0)(f, tableAt);
       },
       ArchiveFault::kNone},
      {"size 0 at an offset past the file, no table", 5,
       [&](std::string& f, std::uint32_t tableAt) {
         f.resize(tableAt);
         table(0x7FFFFFF0, 0)(f, tableAt);
       },
       ArchiveFault::kNone},
      {"size 0 at the table's offset, the table's bytes left after the archive", 3,
       [&](std::string& f, std::uint32_t tableAt) { table(tableAt, 0)(f, tableAt); },
       ArchiveFault::kBytesAfterArchive},
      {"a byte after the table", 3, [](std::string& f, std::uint32_t) { f += 'x'; },
       ArchiveFault::kBytesAfterCertificateTable},
      {"the table 8 bytes shorter than the rest of the file", 3,
       [&](std::string& f, std::uint32_t tableAt) { table(tableAt, 16)(f, tableAt); },
       ArchiveFault::kBytesAfterCertificateTable},
      {"the table one byte longer than the file", 3,
       [&](std::string& f, std::uint32_t tableAt) { table(tableAt, 25)(f, tableAt); },
       ArchiveFault::kCertificateTableOutsideFile},
      {"the table far outside the file", 3, table(0xFFFFFFF0, 24),
       ArchiveFault::kCertificateTableOutsideFile},
      {"offset and size wrapping round 32 bits", 3, table(0xFFFFFFFF, 0xFFFFFFFF),
       ArchiveFault::kCertificateTableOutsideFile},
      {"a table of 28 bytes", 3,
       [&](std::string& f, std::uint32_t tableAt) {
         // The file, the header and the entry all say 28, so the table still ends with the file
         // and only its size, no multiple of 8, is left to refuse.
         f.append(4, '\0');
         table(tableAt, 28)(f, tableAt);
         ResourceTest::Put32(f, tableAt, 28);
       },
       ArchiveFault::kCertificateTableUnaligned},
      {"one entry of 20 bytes, padded to 24", 3, entries({20}), ArchiveFault::kNone},
      {"two entries, 13 bytes padded to 16, then 8", 3, entries({13, 8}), ArchiveFault::kNone},
      {"a second entry of length 0", 3, entries({16, 0}),
       ArchiveFault::kCertificateEntriesMismatch},
      {"an entry that runs past the table", 3, entries({32}),
       ArchiveFault::kCertificateEntriesMismatch},
      {"an entry one byte past the table once padded", 3, entries({16, 9}),
       ArchiveFault::kCertificateEntriesMismatch},
      {"an entry shorter than its own header", 3, entries({4}),
       ArchiveFault::kCertificateEntriesMismatch},
      {"an entry of length 0", 3, entries({0}), ArchiveFault::kCertificateEntriesMismatch},
      {"the table starting inside the archive", 3,
       [&](std::string& f, std::uint32_t tableAt) {
         // With padding 3 the archive ends at tableAt - 3, so this table begins 5 bytes before
         // that end. Its size of 32 and its entries of 8 and 24 are consistent in themselves; what
         // fails is that no archive ends where the table starts.
         table(tableAt - 8, 32)(f, tableAt);
         entries({8, 24})(f, tableAt - 8);
       },
       ArchiveFault::kNoArchive},
      {"a table that the directory does not name", 3, table(0, 0),
       ArchiveFault::kBytesAfterArchive},
      {"no security directory among four", 3,
       [](std::string& f, std::uint32_t) { ResourceTest::Put32(f, 64 + 4 + 20 + 108, 4); },
       ArchiveFault::kBytesAfterArchive},
      {"PE header offset outside the file", 3,
       [](std::string& f, std::uint32_t) { ResourceTest::Put32(f, 0x3C, 0x7FFFFFF0); },
       ArchiveFault::kBytesAfterArchive},
      {"no PE signature", 3, [](std::string& f, std::uint32_t) { f[64] = 'X'; },
       ArchiveFault::kBytesAfterArchive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string bare = ModuleNeedingPadding(c.padding);
    std::string file = ResourceTest::Signed(bare);
    const std::uint32_t tableAt = static_cast<std::uint32_t>(file.size() - 24);
    ASSERT_EQ(tableAt, bare.size() + c.padding);
    c.edit(file, tableAt);
    std::string contents;
    // A sound layout is proved by reading the member through; a refused one must already fail in
    // the directory stage.
    if (c.expected == ArchiveFault::kNone) {
      EXPECT_STREQ(Name(ReadMember(file, contents, 1000)), Name(c.expected));
      EXPECT_EQ(contents, "signed member data");
    } else {
      EXPECT_STREQ(Name(ReadDirectory(file)), Name(c.expected));
    }
  }
}

// Unsigned, the headers change nothing: the archive ends the file, up to 7 zero bytes after it.
TEST(ZipArchive, BytesAfterTheEndRecordOfAnUnsignedFile) {
  // The prefix is 9 characters, which the last check cuts off with substr(9) to get a ZIP file of
  // its own. The rest stays sound because the offsets count from the archive's start. There even a
  // single zero byte after the end record is refused.
  const std::string bare = OneMember({"m", "data", true}, "MZ module").Build();
  const struct {
    const char* label;
    std::string after;
    ArchiveFault expected;
  } cases[] = {
      {"nothing", "", ArchiveFault::kNone},
      {"one zero byte", std::string(1, '\0'), ArchiveFault::kNone},
      {"seven zero bytes", std::string(7, '\0'), ArchiveFault::kNone},
      {"eight zero bytes", std::string(8, '\0'), ArchiveFault::kBytesAfterArchive},
      {"a byte other than zero", "x", ArchiveFault::kBytesAfterArchive},
      {"six zero bytes and one other", std::string(6, '\0') + "x",
       ArchiveFault::kBytesAfterArchive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(Name(ReadDirectory(bare + c.after)), Name(c.expected));
  }
  // A ZIP file of its own ends with its end record.
  EXPECT_STREQ(
      Name(ReadDirectory(bare.substr(9) + std::string(1, '\0'), ArchivePlacement::kWholeFile)),
      Name(ArchiveFault::kBytesAfterArchive));
}

TEST(ZipArchive, AZipFileOfItsOwnMustStartAtTheFilesStart) {
  FixtureArchive whole = OneMember({"m", "data", true}, "");
  EXPECT_EQ(ReadDirectory(whole.Build(), ArchivePlacement::kWholeFile), ArchiveFault::kNone);
  FixtureArchive appended = OneMember({"m", "data", true}, "MZ");
  EXPECT_EQ(ReadDirectory(appended.Build(), ArchivePlacement::kWholeFile),
            ArchiveFault::kNoArchive);
  // The same two bytes now count as part of the archive: its offsets are taken from the file's
  // start, so the archive begins at 0 even though its first member does not.
  appended.offsetsFromFileStart = true;
  EXPECT_EQ(ReadDirectory(appended.Build(), ArchivePlacement::kWholeFile), ArchiveFault::kNone);
}

TEST(ZipArchive, UnreadableMembersAreRefusedWhenOpened) {
  using Edit = std::function<void(FixtureMember&)>;
  // The edits set what the fixture writes into the directory entry or the local header in place of
  // the true value. Locate must see the contradiction from these headers alone, since LocateMember
  // makes no reader for the data.
  struct Case {
    const char* label;
    Edit edit;
    ArchiveFault expected;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"ZIP64 size marker", [](FixtureMember& m) { m.size = 0xFFFFFFFF; }, ArchiveFault::kZip64},
      {"ZIP64 compressed size marker", [](FixtureMember& m) { m.compressedSize = 0xFFFFFFFF; },
       ArchiveFault::kZip64},
      {"ZIP64 offset marker", [](FixtureMember& m) { m.localOffset = 0xFFFFFFFF; },
       ArchiveFault::kZip64},
      {"ZIP64 extra field",
       [](FixtureMember& m) { m.centralExtra = std::string("\x01\x00\x08\x00", 4) + "12345678"; },
       ArchiveFault::kZip64},
      {"encrypted", [](FixtureMember& m) { m.flags = 0x0001; }, ArchiveFault::kEncrypted},
      {"strongly encrypted", [](FixtureMember& m) { m.flags = 0x0041; },
       ArchiveFault::kEncrypted},
      {"bzip2", [](FixtureMember& m) { m.method = 12; }, ArchiveFault::kUnsupportedMethod},
      {"stored with two different sizes",
       [](FixtureMember& m) {
         // Stored data has one size by definition, so 3 against the 16 bytes present is a
         // contradiction; for deflated data the two sizes may differ.
         m.deflate = false;
         m.size = 3;
       },
       ArchiveFault::kSizeMismatch},
      {"local header offset into the data", [](FixtureMember& m) { m.localOffset = 5; },
       ArchiveFault::kBadMemberOffset},
      {"local header offset past the directory",
       [](FixtureMember& m) { m.localOffset = 0x10000000; }, ArchiveFault::kBadMemberOffset},
      {"data running into the directory",
       [](FixtureMember& m) { m.compressedSize = 0x1000; }, ArchiveFault::kDataOutsideArchive},
      {"local name differs", [](FixtureMember& m) { m.localName = "other.bin"; },
       ArchiveFault::kLocalNameMismatch},
      {"local name longer", [](FixtureMember& m) { m.localName = "member.bin2"; },
       ArchiveFault::kLocalNameMismatch},
      {"local method differs", [](FixtureMember& m) { m.localMethod = 0; },
       ArchiveFault::kLocalMethodMismatch},
      {"encrypted in the local header only", [](FixtureMember& m) { m.localFlags = 0x0001; },
       ArchiveFault::kEncrypted},
      {"local CRC differs", [](FixtureMember& m) { m.localCrc = 0x12345678; },
       ArchiveFault::kLocalCrcMismatch},
      {"local compressed size differs", [](FixtureMember& m) { m.localCompressedSize = 1; },
       ArchiveFault::kLocalSizesMismatch},
      {"local size differs", [](FixtureMember& m) { m.localSize = 1; },
       ArchiveFault::kLocalSizesMismatch},
      {"local values zero without a data descriptor",
       [](FixtureMember& m) { m.localCrc = m.localCompressedSize = m.localSize = 0; },
       ArchiveFault::kLocalCrcMismatch},
      {"local values zero with a data descriptor",
       [](FixtureMember& m) {
         // Bit 3 says that checksum and sizes follow the data, which is why zeros in the local
         // header are then no contradiction. Without it the same zeros are refused, as the case
         // before shows.
         m.flags = 0x0008;
         m.localCrc = m.localCompressedSize = m.localSize = 0;
       },
       ArchiveFault::kNone},
      {"local CRC other than zero with a data descriptor",
       [](FixtureMember& m) {
         // The flag excuses zero only; a local checksum other than zero must still match the
         // entry.
         m.flags = 0x0008;
         m.localCrc = 1;
       },
       ArchiveFault::kLocalCrcMismatch},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FixtureMember member{"member.bin", "some member data", true};
    c.edit(member);
    EXPECT_STREQ(Name(LocateMember(OneMember(member).Build(), "member.bin")), Name(c.expected));
  }
}

// The whole member is checked before its first byte is handed out, however little a reader asks
// and however large the member: 200 KiB is more than three pieces of the check's 64 KiB.
TEST(ZipArchive, DataThatContradictsItsEntryIsRefusedBeforeAnyByte) {
  const std::string small = ResourceTest::Noise(5000, 11);
  // 204,800 bytes are three pieces of 65,536 and 8,192 more, so the case declared one byte too
  // small goes wrong only in the last piece. A reader that handed out data as it went would have
  // delivered most of the member by then.
  const std::string large = ResourceTest::Noise(200 * 1024, 12);
  using Edit = std::function<void(FixtureMember&)>;
  struct Case {
    const char* label;
    const std::string& data;
    bool deflate;
    // An altered checksum or size has to reach the local header too: these cases expect a fault of
    // the data, and Locate would otherwise refuse the member first.
    Edit edit;
    ArchiveFault expected;
  };
  const std::string deflated = ResourceTest::Deflate(small);
  const std::vector<Case> cases = {
      {"stored, bad CRC", small, false, [](FixtureMember& m) { m.crc = 0x12345678; },
       ArchiveFault::kBadCrc},
      {"deflated, bad CRC", small, true, [](FixtureMember& m) { m.crc = 0x12345678; },
       ArchiveFault::kBadCrc},
      {"200 KiB stored, bad CRC", large, false, [](FixtureMember& m) { m.crc = 0x12345678; },
       ArchiveFault::kBadCrc},
      {"200 KiB deflated, bad CRC", large, true, [](FixtureMember& m) { m.crc = 0x12345678; },
       ArchiveFault::kBadCrc},
      {"200 KiB deflated, one byte larger than declared", large, true,
       [&](FixtureMember& m) { m.size = static_cast<std::uint32_t>(large.size() - 1); },
       ArchiveFault::kSizeMismatch},
      {"deflated, larger than declared", small, true, [](FixtureMember& m) { m.size = 4999; },
       ArchiveFault::kSizeMismatch},
      {"deflated, smaller than declared", small, true, [](FixtureMember& m) { m.size = 5001; },
       ArchiveFault::kSizeMismatch},
      {"deflated, cut short", small, true,
       [&](FixtureMember& m) { m.compressedData = deflated.substr(0, deflated.size() / 2); },
       ArchiveFault::kCorruptData},
      {"deflated, not deflate at all", small, true,
       [](FixtureMember& m) { m.compressedData = std::string(64, '\xFF'); },
       ArchiveFault::kCorruptData},
  };
  for (const Case& c : cases) {
    // One byte is the least a caller can ask for, 1000 splits the member, and 8192 is more than
    // the small one holds; the fault must be the same.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{1000}, std::size_t{8192}}) {
      SCOPED_TRACE(std::string(c.label) + ", chunks of " + std::to_string(chunk));
      FixtureMember member{"member.bin", c.data, c.deflate};
      c.edit(member);
      std::string contents;
      EXPECT_STREQ(Name(ReadMember(OneMember(member).Build(), contents, chunk)), Name(c.expected));
      EXPECT_EQ(contents.size(), 0u);
    }
  }
}

// Each fault is a cause of its own: a code and a description that no other fault shares, so
// that a log line tells them apart.
TEST(ZipArchive, EveryFaultHasItsOwnCodeAndDescription) {
  // The array is expanded from the project's own list of faults, so a fault added there is checked
  // here without an edit.
  const ArchiveFault faults[] = {
#define HOLLIN_ARCHIVE_FAULT_VALUE(name, code, description) ArchiveFault::name,
      HOLLIN_ARCHIVE_FAULTS(HOLLIN_ARCHIVE_FAULT_VALUE)
#undef HOLLIN_ARCHIVE_FAULT_VALUE
  };
  std::set<std::uint32_t> codes;
  std::set<std::string> descriptions;
  for (const ArchiveFault fault : faults) {
    const Common::Error error = ResourceArchive::MakeReadError(fault, "m", 0);
    SCOPED_TRACE(Name(fault));
    EXPECT_EQ(error.code() >> 16, 4u);  // the module of file errors
    EXPECT_TRUE(codes.insert(error.code()).second) << "code shared: " << error.code();
    EXPECT_TRUE(descriptions.insert(Name(fault)).second);
    const char* description = Name(fault);
    EXPECT_EQ(error.Message(),
              Common::WideString(description, description + std::strlen(description)));
  }
  EXPECT_EQ(codes.size(), sizeof faults / sizeof faults[0]);
  // The listed codes have 4 in the upper half, so 0 stays free to mean no fault.
  EXPECT_EQ(ResourceArchive::FaultCode(ArchiveFault::kNone), 0u);
}

TEST(ZipArchive, ReadErrorsNameTheMemberAndSurvivePacking) {
  const Common::Error error =
      ResourceArchive::MakeReadError(ArchiveFault::kBadCrc, "hollin.msg", 0);
  // The upper half is module 4, the lower half the fault's own number, 0x0116.
  EXPECT_EQ(error.code(), 0x00040116u);
  EXPECT_EQ(Common::WideString(error.GetWide("token")), HOLLIN_WIDE("hollin.msg"));
  EXPECT_NE(error.Message().find(HOLLIN_WIDE("CRC-32")), Common::WideString::npos);
  EXPECT_TRUE(Common::Reason(error).IsEmpty());

  const Common::Error withSystemError =
      ResourceArchive::MakeReadError(ArchiveFault::kReadFailed, "resource.xml", 23);
  EXPECT_EQ(Common::Reason(withSystemError).code(), 0xFFF0u);
  // System error 23 is 0x17, wrapped as a Win32 result code: 0x80070000 + 0x17.
  EXPECT_EQ(Common::Reason(withSystemError).GetNumber("code"), 0x80070017u);

  std::uint32_t length = 0;
  // PackError returns an array that the caller must release with delete[]. It is released before
  // the checks, so the unpacked error must hold its own copy of the texts and of the inner error.
  unsigned char* packed = Common::PackError(withSystemError, length);
  const Common::Error unpacked = Common::UnpackError(packed, length);
  delete[] packed;
  EXPECT_EQ(unpacked.code(), 0x00040118u);
  EXPECT_EQ(unpacked.Message(), withSystemError.Message());
  EXPECT_EQ(Common::WideString(unpacked.GetWide("token")), HOLLIN_WIDE("resource.xml"));
  EXPECT_EQ(Common::Reason(unpacked).GetNumber("code"), 0x80070017u);
}

}  // namespace
