#include "catalog_loader/catalog_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "catalog_loader/catalog_start_up.h"
#include "catalog_loader/largest_array_request.h"
#include "errors/catalog.h"
#include "streams/buf_ifile.h"
#include "support/error_record_bytes.h"

namespace {

using Common::CatalogEntry;
using Common::CatalogTable;
using Common::CatalogText;
using Common::Error;
using Common::WideChar;
using Common::WideString;
using ErrorTest::At;

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppendLittle32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

// A catalog file taken apart, so that a test can damage any part of it.
struct CatalogImage {
  std::uint32_t count;
  std::uint32_t textSize;
  std::vector<std::uint32_t> offsets;
  std::string block;

  std::string Bytes() const {
    std::string bytes;
    AppendLittle32(bytes, count);
    AppendLittle32(bytes, textSize);
    for (std::uint32_t offset : offsets) AppendLittle32(bytes, offset);
    return bytes + block;
  }
};

// 992 entries, each with a text of its own, its index in decimal. The texts lie in the block in
// reverse index order, so that entry 0's text is the last one.
CatalogImage NumberedCatalog(std::uint32_t count = 992) {
  CatalogImage image{count, 0, std::vector<std::uint32_t>(count), {}};
  for (std::uint32_t i = count; i-- > 0;) {
    image.offsets[i] = static_cast<std::uint32_t>(image.block.size());
    for (char digit : std::to_string(i)) image.block += std::string{digit, '\0'};
    image.block += std::string(2, '\0');
  }
  image.textSize = static_cast<std::uint32_t>(image.block.size());
  return image;
}

// The size faults are those a resource library's size export may show: it fails, or it answers
// a size that is not the file's.
enum class Fault { kNone, kReadError, kShortRead, kSizeFails, kSizeTooSmall, kSizeTooLarge };

// The file that the test's opener serves next, and the fault it shows on which read.
struct ServedFile {
  bool exists = true;
  Error openError;  // what the opener says of a file that does not exist
  std::string bytes;
  Fault fault = Fault::kNone;
  int faultyRead = 0;  // 1 for the first read
  int reads = 0;       // the reads and size requests the loader made of it
  int sizeRequests = 0;
} served;

// The served bytes in memory; on the faulty read it records a read error after delivering
// everything asked for, or delivers one byte less.
class FaultyFile : public Common::buf_ifile<unsigned char> {
 public:
  FaultyFile(const std::string& bytes, Fault fault, int faultyRead)
      : buf_ifile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), true),
        fault_(fault),
        faultyRead_(faultyRead) {}

  void read(void* buffer, std::uint64_t count, std::uint64_t* got) override {
    ++served.reads;
    const bool faulty = ++reads_ == faultyRead_;
    if (faulty && fault_ == Fault::kShortRead && count > 0) --count;
    buf_ifile::read(buffer, count, got);
    if (faulty && fault_ == Fault::kReadError) record_error(Error(1, 0x00040001));
  }

  std::uint64_t size() override {
    ++served.sizeRequests;
    if (fault_ == Fault::kSizeFails) record_error(Error(1, 0x00040001));
    if (fault_ == Fault::kSizeTooSmall) return 8;
    if (fault_ == Fault::kSizeTooLarge) return 0xFFFFFFFFFFFF;
    return buf_ifile::size();
  }

 private:
  Fault fault_;
  int faultyRead_;
  int reads_ = 0;
};

std::unique_ptr<Common::si_file> OpenServedFile(const char* name, Error* openError) {
  EXPECT_STREQ(name, "hollin.msg");
  if (!served.exists) {
    if (openError != nullptr) *openError = served.openError;
    return nullptr;
  }
  if (served.fault == Fault::kNone) {
    return std::make_unique<Common::buf_ifile<unsigned char>>(
        reinterpret_cast<const unsigned char*>(served.bytes.data()), served.bytes.size(), true);
  }
  return std::make_unique<FaultyFile>(served.bytes, served.fault, served.faultyRead);
}

std::size_t NonNullEntries() {
  std::size_t count = 0;
  for (std::size_t i = 0; i < Common::kCatalogEntryCount; ++i)
    count += CatalogTable()[i] != nullptr;
  return count;
}

class MessageCatalogLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    served = ServedFile();
    Common::catalogFileOpener = &OpenServedFile;
  }
  void TearDown() override {
    Common::StopMessageCatalog();
    Common::catalogFileOpener = nullptr;
  }

  // Loading `bytes` fails as the library's start-up sees it, and leaves no entry behind.
  void ExpectRejected(const std::string& bytes) {
    served.bytes = bytes;
    EXPECT_THROW(Common::StartMessageCatalog(), Error);
    EXPECT_EQ(NonNullEntries(), 0u);
  }
};

TEST_F(MessageCatalogLoad, ShippedCatalogGivesEveryEntryItsText) {
  served.bytes = ReadFile(HOLLIN_MESSAGE_CATALOG);
  ASSERT_NO_THROW(Common::StartMessageCatalog());
  EXPECT_EQ(NonNullEntries(), Common::kCatalogEntryCount);
  EXPECT_EQ(WideString(CatalogText(CatalogEntry::kParametersCaption)), u"Поля: ");
  EXPECT_EQ(WideString(CatalogText(CatalogEntry::kOperationUnsupported)),
            u"Операция не поддерживается.");
  EXPECT_EQ(WideString(CatalogTable()[0]), u"");  // an entry the library does not use
}

TEST_F(MessageCatalogLoad, EveryEntryPointsAtItsOwnText) {
  served.bytes = NumberedCatalog().Bytes();
  ASSERT_NO_THROW(Common::StartMessageCatalog());
  for (std::size_t i = 0; i < Common::kCatalogEntryCount; ++i) {
    const std::string digits = std::to_string(i);
    ASSERT_EQ(WideString(CatalogTable()[i]), WideString(digits.begin(), digits.end())) << i;
  }
}

struct AcceptedCase {
  const char* what;
  std::function<std::string(CatalogImage&)> change;  // the file's bytes
  WideString first;                                  // entry 0
  WideString last;                                   // entry 991
};

TEST_F(MessageCatalogLoad, AcceptsWhatTheFormatAllows) {
  // clang-format off
  const AcceptedCase cases[] = {
      {"every entry sharing one empty text",
       [](CatalogImage& image) {
         image.offsets.assign(992, image.textSize - 2);
         return image.Bytes();
       },
       u"", u""},
      {"bytes after the block", [](CatalogImage& image) { return image.Bytes() + "tail"; },
       u"0", u"991"},
      {"an odd byte after the last terminator",
       [](CatalogImage& image) {
         image.block += 'x';
         ++image.textSize;
         return image.Bytes();
       },
       u"0", u"991"},
  };
  // clang-format on
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogImage image = NumberedCatalog();
    served.bytes = c.change(image);
    ASSERT_NO_THROW(Common::StartMessageCatalog());
    EXPECT_EQ(NonNullEntries(), Common::kCatalogEntryCount);
    EXPECT_EQ(WideString(CatalogTable()[0]), c.first);
    EXPECT_EQ(WideString(CatalogTable()[991]), c.last);
    Common::StopMessageCatalog();
  }
}

struct ImageCase {
  const char* what;
  std::function<std::string(CatalogImage&)> damage;  // the file's bytes
};

TEST_F(MessageCatalogLoad, RejectsDamagedFiles) {
  const ImageCase cases[] = {
      {"991 entries", [](CatalogImage&) { return NumberedCatalog(991).Bytes(); }},
      {"993 entries", [](CatalogImage&) { return NumberedCatalog(993).Bytes(); }},
      {"no entries", [](CatalogImage&) { return NumberedCatalog(0).Bytes(); }},
      {"empty file", [](CatalogImage&) { return std::string(); }},
      {"file shorter than its header",
       [](CatalogImage& image) { return image.Bytes().substr(0, 7); }},
      {"offsets cut short", [](CatalogImage& image) { return image.Bytes().substr(0, 8 + 2000); }},
      {"text block one byte short",
       [](CatalogImage& image) {
         std::string bytes = image.Bytes();
         bytes.pop_back();
         return bytes;
       }},
      {"text size far beyond the file",
       [](CatalogImage& image) {
         image.textSize = 0xFFFFFFFF;
         return image.Bytes();
       }},
      {"last entry's offset at the end of the block",
       [](CatalogImage& image) {
         image.offsets[991] = image.textSize;
         return image.Bytes();
       }},
      {"last entry's offset far outside the block",
       [](CatalogImage& image) {
         image.offsets[991] = 0xFFFFFFFE;
         return image.Bytes();
       }},
      {"odd offset, between two code units",
       [](CatalogImage& image) {
         image.offsets[991] = 1;
         return image.Bytes();
       }},
      {"last text without its terminator",
       [](CatalogImage& image) {
         image.block.resize(image.block.size() - 2);
         image.textSize -= 2;
         return image.Bytes();
       }},
      {"empty text block",
       [](CatalogImage& image) {
         image.offsets.assign(992, 0);
         image.block.clear();
         image.textSize = 0;
         return image.Bytes();
       }},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogImage image = NumberedCatalog();
    ExpectRejected(c.damage(image));
  }
}

struct StreamFaultCase {
  const char* what;
  Fault fault;
  int faultyRead;
};

TEST_F(MessageCatalogLoad, RejectsEveryReadThatFailsOrFallsShort) {
  const StreamFaultCase cases[] = {
      {"read error in the header", Fault::kReadError, 1},
      {"read error in the offsets", Fault::kReadError, 2},
      {"read error in the text block", Fault::kReadError, 3},
      {"short header", Fault::kShortRead, 1},
      {"short offsets", Fault::kShortRead, 2},
      {"short text block", Fault::kShortRead, 3},
  };
  for (const StreamFaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    served.fault = c.fault;
    served.faultyRead = c.faultyRead;
    ExpectRejected(NumberedCatalog().Bytes());
  }
}

// Header, offsets, text block: three reads, and the file's size is never asked, so a size that
// fails or is wrong changes nothing. A text size beyond the file is found by the short read.
TEST_F(MessageCatalogLoad, ReadsThreeTimesAndNeverAsksTheSize) {
  const struct {
    const char* what;
    Fault fault;
  } cases[] = {{"size that fails", Fault::kSizeFails},
               {"size too small", Fault::kSizeTooSmall},
               {"size too large", Fault::kSizeTooLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    served = ServedFile();
    served.fault = c.fault;
    served.bytes = NumberedCatalog().Bytes();
    ASSERT_NO_THROW(Common::StartMessageCatalog());
    EXPECT_EQ(NonNullEntries(), Common::kCatalogEntryCount);
    EXPECT_EQ(served.reads, 3);
    EXPECT_EQ(served.sizeRequests, 0);
    Common::StopMessageCatalog();

    CatalogImage image = NumberedCatalog();
    image.textSize += 2;
    ExpectRejected(image.Bytes());
    EXPECT_EQ(served.sizeRequests, 0);
  }
}

// A text block beyond the first 64 KB piece is read in growing pieces into one block: the texts
// on either side of each piece's end come out whole.
TEST_F(MessageCatalogLoad, LargeTextBlockLoadsAcrossItsPieces) {
  CatalogImage image = NumberedCatalog();
  const std::size_t text = image.block.size();
  image.block.append(200000, 'y');  // 100000 units of 'y' ('y' and a zero byte: "祹")
  image.block += std::string(2, '\0');
  image.offsets[991] = static_cast<std::uint32_t>(text);
  image.textSize = static_cast<std::uint32_t>(image.block.size());
  served.fault = Fault::kSizeFails;  // a file object that counts its reads
  served.bytes = image.Bytes();
  ASSERT_NO_THROW(Common::StartMessageCatalog());
  EXPECT_EQ(WideString(CatalogTable()[0]), u"0");
  EXPECT_EQ(WideString(CatalogTable()[991]).size(), 100000u);
  EXPECT_GT(served.reads, 3);
  EXPECT_EQ(served.sizeRequests, 0);
}

// A damaged text size far beyond the file is met with the bytes that arrive: the block grows
// from its first piece in steps that the real text fills, so that the allocation stays below
// twice the text read (plus the first piece), also past the first step.
TEST_F(MessageCatalogLoad, HugeDeclaredTextSizeAllocatesOnlyForTheTextThatArrives) {
  for (const std::uint32_t declared : {0xFFFFFFFFu, 0x80000000u}) {
    for (const std::size_t text :
         {std::size_t{64 * 1024 + 2}, std::size_t{100 * 1024}, std::size_t{300 * 1024}}) {
      SCOPED_TRACE(::testing::Message() << text << " bytes of text, " << declared << " declared");
      CatalogImage image = NumberedCatalog();
      image.block.resize(text, 'y');
      image.textSize = declared;
      CatalogTest::ResetLargestArrayRequest();
      ExpectRejected(image.Bytes());
      EXPECT_LE(CatalogTest::LargestArrayRequest(), 2 * text + 64 * 1024);
    }
  }
}

// The start-up's error says why: its reason is the error of the loader's fault, named after the
// file, and that error's reason is the file's own error (a failed or short read) or the opener's.
TEST_F(MessageCatalogLoad, FailedStartNamesTheFaultAndTheFilesError) {
  CatalogImage odd = NumberedCatalog();
  odd.offsets[991] = 1;
  CatalogImage outside = NumberedCatalog();
  outside.offsets[991] = outside.textSize;
  CatalogImage unterminated = NumberedCatalog();
  unterminated.block.resize(unterminated.block.size() - 2);
  unterminated.textSize -= 2;
  CatalogImage cut = NumberedCatalog();
  const struct {
    const char* what;
    Fault fault;
    int faultyRead;
    std::string bytes;
    std::uint32_t code;       // the reason's
    std::uint32_t causeCode;  // the reason's reason's; 0: none
  } cases[] = {
      {"a read error in the header", Fault::kReadError, 1, NumberedCatalog().Bytes(), 0x00040203,
       0x00040001},
      {"a file shorter than its header", Fault::kNone, 0, cut.Bytes().substr(0, 7), 0x00040203,
       0x00040002},
      {"991 entries", Fault::kNone, 0, NumberedCatalog(991).Bytes(), 0x00040204, 0},
      {"a read error in the offsets", Fault::kReadError, 2, NumberedCatalog().Bytes(), 0x00040205,
       0x00040001},
      {"offsets cut short", Fault::kShortRead, 2, NumberedCatalog().Bytes(), 0x00040205,
       0x00040002},
      {"a read error in the text block", Fault::kReadError, 3, NumberedCatalog().Bytes(),
       0x00040207, 0x00040001},
      {"a text block one byte short", Fault::kShortRead, 3, NumberedCatalog().Bytes(), 0x00040207,
       0x00040002},
      {"an odd offset", Fault::kNone, 0, odd.Bytes(), 0x00040208, 0},
      {"an offset at the end of the block", Fault::kNone, 0, outside.Bytes(), 0x00040209, 0},
      {"the last text without its terminator", Fault::kNone, 0, unterminated.Bytes(), 0x00040209,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    served = ServedFile();
    served.fault = c.fault;
    served.faultyRead = c.faultyRead;
    served.bytes = c.bytes;
    try {
      Common::StartMessageCatalog();
      ADD_FAILURE() << "loaded";
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), 0x00040001u);
      const Error why = Common::Reason(error);
      EXPECT_EQ(why.code(), c.code);
      EXPECT_EQ(WideString(why.GetWide("token")), u"hollin.msg");
      EXPECT_FALSE(why.Message().empty());
      EXPECT_EQ(Common::Reason(why).code(), c.causeCode);
    }
  }
}

// Without a file there is nothing to read: the opener's error, if any, is the reason.
TEST_F(MessageCatalogLoad, FileThatCannotBeOpenedIsItsOwnFault) {
  const struct {
    const char* what;
    Error openError;
  } cases[] = {{"an opener that says why", Error(9, 0x00040011)},
               {"an opener that says nothing", Error()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    served.exists = false;
    served.openError = c.openError;
    Error why;
    std::unique_ptr<unsigned char[]> block;
    EXPECT_FALSE(Common::LoadMessageCatalog("hollin.msg", CatalogTable(), 992, block, &why));
    EXPECT_EQ(why.code(), 0x00040202u);
    EXPECT_EQ(Common::Reason(why).code(), c.openError.code());
  }
  Common::catalogFileOpener = nullptr;
  Error why;
  std::unique_ptr<unsigned char[]> block;
  EXPECT_FALSE(Common::LoadMessageCatalog("hollin.msg", CatalogTable(), 992, block, &why));
  EXPECT_EQ(why.code(), 0x00040201u);
}

TEST_F(MessageCatalogLoad, FailsWithoutAnOpenerOrAFile) {
  served.exists = false;
  ExpectRejected(std::string());

  Common::catalogFileOpener = nullptr;
  ExpectRejected(NumberedCatalog().Bytes());
}

TEST_F(MessageCatalogLoad, ErrorOfTheOpenerItselfLeavesTheLoad) {
  Common::catalogFileOpener = [](const char*, Error*) -> std::unique_ptr<Common::si_file> {
    throw Error(7, 0x00000001);
  };
  try {
    Common::StartMessageCatalog();
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), 0x00000001u);
    EXPECT_EQ(error.lineTag(), 7u);
  }
  EXPECT_EQ(NonNullEntries(), 0u);
}

TEST_F(MessageCatalogLoad, ErrorMadeWithAnEntryReferencesItAndWithACopyStoresTheCopy) {
  served.bytes = ReadFile(HOLLIN_MESSAGE_CATALOG);
  ASSERT_NO_THROW(Common::StartMessageCatalog());
  const WideChar* entry = CatalogText(CatalogEntry::kDiskFull);
  const WideString copy = entry;
  const Error referenced(1, 0x00040004, entry);
  const Error copied(1, 0x00040004, copy.c_str());

  EXPECT_EQ(At<std::uint64_t>(referenced, 40), reinterpret_cast<std::uintptr_t>(entry));
  EXPECT_EQ(At<std::uint32_t>(referenced, 32), 48u);  // no text of its own
  EXPECT_EQ(At<std::uint64_t>(copied, 40), 48u);      // its text follows the fields
  EXPECT_EQ(referenced.Message(), u"Нет места на диске.");
  EXPECT_EQ(copied.Message(), referenced.Message());
}

TEST_F(MessageCatalogLoad, StopEmptiesTheTableAndALaterStartLoadsAgain) {
  served.bytes = NumberedCatalog().Bytes();
  ASSERT_NO_THROW(Common::StartMessageCatalog());
  Common::StopMessageCatalog();
  EXPECT_EQ(NonNullEntries(), 0u);

  served.bytes = ReadFile(HOLLIN_MESSAGE_CATALOG);
  ASSERT_NO_THROW(Common::StartMessageCatalog());
  EXPECT_EQ(WideString(CatalogText(CatalogEntry::kParametersCaption)), u"Поля: ");
  // Stopping again, as the library's unload does, empties it again.
  Common::StopMessageCatalog();
  EXPECT_EQ(CatalogText(CatalogEntry::kParametersCaption), nullptr);
}

}  // namespace
