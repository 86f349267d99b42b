// Windows: the archive's files through each resource library variant.

#include "resource_binding/bound_files_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "resource_binding/resource_test_support_win.h"

namespace ResourcesTest {
namespace {

// Opens archive files through a chosen variant of the resource library, then compares the bytes,
// error codes and exact sequence of library calls with what is expected. Use comes first in a test
// that reads the log, because it registers the variant and creates that log. Reads start with this
// sentinel in the count, so a read that stores nothing can be told from one that stores 0.
constexpr std::uint64_t kSentinel = 0xDEADBEEF'0000BEEF;

// Every test reads the archive of the stand-in plug-in through a library named in the registry.
class ResourceFiles : public ResourceTest {
 protected:
  // Must run before the first open of a test, since the library is looked up through the registry.
  // A second call replaces the log with that of the new variant.
  void Use(const wchar_t* variant) {
    RegisterLibrary(VariantPath(variant));
    log = std::make_unique<LibraryLog>(variant);
  }

  // The open call as the library logs it, for the file `name` of the own module's archive.
  std::wstring Opened(const wchar_t* name) const {
    return L"OpenResourceFileExtApi(" + own.Path() + L", " + name + L", context)";
  }

  // Declared before the log, so it is destroyed after it, and its path is ready when Opened builds
  // an expected entry.
  const OwnModule own{L"alone"};
  std::unique_ptr<LibraryLog> log;
};

// Returns what a single read delivered. A count above 16, the untouched sentinel included, gives
// an empty string, so the string never copies beyond the buffer. The requested count may exceed 16
// only if the bytes left in the file fit.
std::string Read(Common::si_file& file, std::uint64_t count) {
  char buffer[16] = {};
  std::uint64_t got = kSentinel;
  file.read(buffer, count, &got);
  return std::string(buffer, got <= sizeof buffer ? got : 0);
}

TEST_F(ResourceFiles, AFileOfTheArchiveIsASizedInputStream) {
  Use(L"registered");
  {
    // The inner block destroys the stream before the log is compared, which is what puts
    // CloseResourceFileApi at its end.
    std::unique_ptr<Common::si_file> file = Resources::OpenResourceFile("hollin.msg");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 10u);
    EXPECT_EQ(Read(*file, 4), "0123");
    EXPECT_EQ(Read(*file, 4), "4567");
    // Ten bytes in steps of four give 4, 4 and 2. The next read yields nothing, yet it still
    // reaches the library and is no error.
    EXPECT_EQ(Read(*file, 4), "89");
    EXPECT_EQ(Read(*file, 4), "");
    file->rewind();
    EXPECT_EQ(Read(*file, 3), "012");
    EXPECT_FALSE(file->has_error());
  }
  EXPECT_EQ(log->Calls(), L"InitResourceDataFileApi " + Opened(L"hollin.msg") +
                              L" SizeResourceFileApi(0) ReadResourceFileApi(4)"
                              L" ReadResourceFileApi(4) ReadResourceFileApi(4)"
                              L" ReadResourceFileApi(4) RewindResourceFileApi"
                              L" ReadResourceFileApi(3) CloseResourceFileApi");
}

TEST_F(ResourceFiles, AFileThatCannotBeOpenedIsNullAndNeverClosed) {
  Use(L"registered");
  EXPECT_EQ(Resources::OpenResourceFile("no-such-file"), nullptr);
  EXPECT_EQ(log->Calls(), L"InitResourceDataFileApi " + Opened(L"no-such-file"));

  struct Row {
    bool useExt;
    const wchar_t* open;
  } const rows[] = {
      {true, L"OpenResourceFileExtApi(Z:\\x.dll, no-such-file, context)"},
      {false, L"OpenResourceFileZipApi"},
  };
  // Both ways of opening are driven directly. The context already exists from the open above, so
  // GetResourceDataFile adds no entry to the cleared log.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.useExt ? "Ext" : "Zip");
    log->Clear();
    {
      // The wrapper dies before the log is compared, so a close of the file that never opened
      // would show up as an extra call.
      Resources::SIFileWrapper file("no-such-file", row.useExt, Resources::GetResourceDataFile(),
                                    L"Z:\\x.dll");
      EXPECT_EQ(file.error.code(), 0x00040011u);
    }
    EXPECT_EQ(log->Calls(), row.open);
  }
}

// Use is not called here, so no library is registered and log stays null.
TEST_F(ResourceFiles, WithoutTheLibraryOpeningRaisesItsLoadError) {
  const Common::Error error = RaisedBy([] { Resources::OpenResourceFile("hollin.msg"); });
  EXPECT_EQ(error.code(), 0x00000001u);
  EXPECT_EQ(WideParameter(error, "token"), L"resource.dll");
}

// A failing call of the library, and what the stream then holds.
struct FailureCase {
  // The name picks the failure that the library plays.
  const char* file;
  const char* operation;  // "read", "size" or "rewind"
  std::uint64_t result;   // read: what got receives; size: what it returns
  std::uint32_t code;
  const wchar_t* calls;  // what the failing operation asked of the library
};

// clang-format off
const FailureCase kFailures[] = {
    {"read-fails-with-error", "read", 3, 0x00120034,
     L"ReadResourceFileApi(8) GetResourceFileErrorApi(0)"},
    {"read-fails-with-damaged-error", "read", 3, 0x00040001,
     L"ReadResourceFileApi(8) GetResourceFileErrorApi(0)"},
    {"read-fails", "read", 0, 0x00040001, L"ReadResourceFileApi(8) GetResourceFileErrorApi(0)"},
    {"size-fails", "size", 0, 0x00040001, L"SizeResourceFileApi(0) GetResourceFileErrorApi(0)"},
    {"size-fails-leaving-7", "size", 7, 0x00040001,
     L"SizeResourceFileApi(0) GetResourceFileErrorApi(0)"},
    {"rewind-fails", "rewind", 0, 0x00040005,
     L"RewindResourceFileApi GetResourceFileErrorApi(0)"},
};
// clang-format on

TEST_F(ResourceFiles, AFailureIsRecordedAndThenNothingMoreIsAskedOfTheLibrary) {
  Use(L"registered");
  // Line tags of the errors made without a usable one from the library. Five rows add a tag but
  // only three differ, one for each operation.
  std::set<std::uint64_t> fallbackTags;
  for (const FailureCase& row : kFailures) {
    SCOPED_TRACE(row.file);
    std::unique_ptr<Common::si_file> file = Resources::OpenResourceFile(row.file);
    ASSERT_NE(file, nullptr);
    // Drops the entries for the open, leaving just those of the failing operation.
    log->Clear();

    const std::string operation = row.operation;
    char buffer[16] = {};
    std::uint64_t got = kSentinel;
    if (operation == "read") {
      file->read(buffer, 8, &got);
      // The count is passed on even when the read fails: 3 for the first two rows.
      EXPECT_EQ(got, row.result);
    } else if (operation == "size") {
      EXPECT_EQ(file->size(), row.result);
    } else {
      file->rewind();
    }
    EXPECT_EQ(log->Calls(), row.calls);
    EXPECT_EQ(file->error.code(), row.code);
    // The upper 16 bits tell the two kinds apart: 0x00040001 gives 4, while the library's own
    // 0x00120034 gives 0x12 and is left out.
    if (row.code >> 16 == 4) fallbackTags.insert(file->error.lineTag());

    // In error, the stream leaves the library alone.
    log->Clear();
    // Set again because the failing read stored its count here. A stream in error must leave it
    // untouched.
    got = kSentinel;
    file->read(buffer, 8, &got);
    EXPECT_EQ(got, kSentinel);
    // Zero even in the row where the failing call itself returned 7.
    EXPECT_EQ(file->size(), 0u);
    file->rewind();
    // The first error stays, so this must not replace the code already recorded.
    file->mark_unsupported();
    EXPECT_EQ(file->error.code(), row.code);
    EXPECT_EQ(log->Calls(), L"");
  }
  EXPECT_EQ(fallbackTags.size(), 3u) << "read, size and rewind each have a line tag of their own";
}

TEST_F(ResourceFiles, ThePackedErrorOfTheLibraryIsUnpackedWhole) {
  Use(L"registered");
  std::unique_ptr<Common::si_file> file = Resources::OpenResourceFile("read-fails-with-error");
  ASSERT_NE(file, nullptr);
  // Only the failure matters here, so the bytes are ignored.
  Read(*file, 8);
  EXPECT_EQ(file->error.code(), 0x00120034u);
  EXPECT_EQ(file->error.lineTag(), 0x1122334455667788u);
  EXPECT_EQ(file->error.Message(), L"member damaged");
  ASSERT_NE(file->error.GetNarrow("member"), nullptr);
  EXPECT_STREQ(file->error.GetNarrow("member"), "read-fails-with-error");
}

// With a working rewind the two reads would give "01230123". Without it the second goes on to
// "4567". Without the error export the failing read still delivers "012", the fallback code is
// recorded, and the second read adds nothing.
TEST_F(ResourceFiles, AMissingExportMakesItsOperationDoNothing) {
  struct Row {
    const wchar_t* variant;
    const char* file;
    std::uint32_t code;  // after a read, then a rewind, then a read
    const char* reads;   // what the two reads delivered
  } const rows[] = {
      {L"without-read", "hollin.msg", 0, ""},
      {L"without-rewind", "hollin.msg", 0, "01234567"},
      {L"without-file-error", "read-fails-with-error", 0x00040001, "012"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.variant, row.variant + std::wcslen(row.variant)));
    Use(row.variant);
    std::unique_ptr<Common::si_file> file = Resources::OpenResourceFile(row.file);
    ASSERT_NE(file, nullptr);
    std::string reads = Read(*file, 4);
    file->rewind();
    reads += Read(*file, 4);
    EXPECT_EQ(reads, row.reads);
    EXPECT_EQ(file->error.code(), row.code);
    // The stream has to close through the library before the bindings are released, and the
    // release lets the next row load its own variant.
    file.reset();
    ReleaseBindings();
  }
}

TEST_F(ResourceFiles, OneReadAsksForNoMoreThanTheLibraryCanCount) {
  Use(L"registered");
  std::unique_ptr<Common::si_file> file = Resources::OpenResourceFile("hollin.msg");
  ASSERT_NE(file, nullptr);
  log->Clear();
  // The request is 4294967300 bytes and is capped at 4294967295. Cutting it to 32 bits would
  // instead ask for 4 and return just "0123".
  EXPECT_EQ(Read(*file, 0x1'0000'0004), "0123456789");
  EXPECT_EQ(log->Calls(), L"ReadResourceFileApi(4294967295)");
}

TEST_F(ResourceFiles, AnUnsupportedOperationIsRecordedOnlyAsTheFirstError) {
  Use(L"registered");
  std::unique_ptr<Common::si_file> file = Resources::OpenResourceFile("hollin.msg");
  ASSERT_NE(file, nullptr);
  file->mark_unsupported();
  EXPECT_EQ(file->error.code(), 0x0004000Eu);
  // The recorded error alone stops the read, although the file has all ten bytes left.
  EXPECT_EQ(Read(*file, 4), "");
}

}  // namespace
}  // namespace ResourcesTest
