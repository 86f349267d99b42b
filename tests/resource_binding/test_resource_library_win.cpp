// Windows: a resource library for the binding's tests, built in several variants from this one
// source. Its archive is made up: the files below, each failing in its own way. Every call of a
// file or release function is written to a log that the tests read through TestResourceCalls.
//
// Compile definitions:
//   TEST_LIBRARY_NAME      the text of the string "library-name" (required)
//   ONLY_STRING_LOADER     exports StringResourceLoaderApi and nothing else of the library's
//   REJECTING_LOADER       ValidResourceLoaderApi answers 0
//   WITHOUT_REWIND, WITHOUT_READ, WITHOUT_FILE_ERROR   leave out that export

#include <cstring>
#include <string>
#include <type_traits>

#include "resource_archive/resource_library_api_win.h"

// Every function is defined in every variant; a variant leaves one out by not exporting it.
#define EXPORTED extern "C" __declspec(dllexport)
#define NOT_EXPORTED extern "C"
#ifdef ONLY_STRING_LOADER
#define LIBRARY_EXPORT NOT_EXPORTED
#else
#define LIBRARY_EXPORT EXPORTED
#endif
#if defined(ONLY_STRING_LOADER) || defined(WITHOUT_READ)
#define READ_EXPORT NOT_EXPORTED
#else
#define READ_EXPORT EXPORTED
#endif
#if defined(ONLY_STRING_LOADER) || defined(WITHOUT_REWIND)
#define REWIND_EXPORT NOT_EXPORTED
#else
#define REWIND_EXPORT EXPORTED
#endif
#if defined(ONLY_STRING_LOADER) || defined(WITHOUT_FILE_ERROR)
#define FILE_ERROR_EXPORT NOT_EXPORTED
#else
#define FILE_ERROR_EXPORT EXPORTED
#endif

using namespace ResourceLibraryApi;

namespace {

std::wstring calls;

void Log(const std::wstring& call) {
  if (!calls.empty()) calls += L' ';
  calls += call;
}

std::wstring Widened(const char* text) { return std::wstring(text, text + std::strlen(text)); }

struct Loader {
  std::wstring modulePath;
  std::wstring document;
  DataFileHandle dataFile;
};

int dataFileContext;  // its address is the data file context

std::wstring ContextName(DataFileHandle dataFile) {
  if (!dataFile) return L"no context";
  return dataFile == &dataFileContext ? L"context" : L"another context";
}

// The packed error of a failed read: code 0x00120034, line tag 0x1122334455667788, message
// "member damaged" and the narrow parameter member = "read-fails-with-error".
// clang-format off
const unsigned char kPackedReadError[] = {
    0x01,                                            // version
    0x34, 0x00, 0x12, 0x00,                          // code
    0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // line tag
    'm', 'e', 'm', 'b', 'e', 'r', ' ', 'd', 'a', 'm', 'a', 'g', 'e', 'd', 0x00,
    'm', 'e', 'm', 'b', 'e', 'r', 0x00, 'A',
    'r', 'e', 'a', 'd', '-', 'f', 'a', 'i', 'l', 's', '-', 'w', 'i', 't', 'h', '-',
    'e', 'r', 'r', 'o', 'r', 0x00,
    0x00,  // end of parameters
};
// clang-format on

// How each file of the made-up archive behaves.
enum class Failure {
  kNone,
  kReadWithError,
  kReadWithDamagedError,
  kRead,
  kSize,
  kSizeLeaving7,
  kRewind
};

struct File {
  const char* name;
  Failure failure;
};

const File kFiles[] = {
    {"hollin.msg", Failure::kNone},
    {"read-fails-with-error", Failure::kReadWithError},
    {"read-fails-with-damaged-error", Failure::kReadWithDamagedError},
    {"read-fails", Failure::kRead},
    {"size-fails", Failure::kSize},
    {"size-fails-leaving-7", Failure::kSizeLeaving7},
    {"rewind-fails", Failure::kRewind},
};

// Every file holds these ten bytes.
const char kContent[] = "0123456789";
constexpr std::uint64_t kContentSize = 10;

struct OpenFile {
  Failure failure;
  std::uint64_t position;
};

}  // namespace

EXPORTED const wchar_t* StringResourceLoaderApi(LoaderHandle loader, const char* name) {
#ifdef ONLY_STRING_LOADER
  // Never asked for without a loader; a text here would show the binding asking.
  (void)loader;
  (void)name;
  return L"a string without a loader";
#else
  const Loader& made = *static_cast<const Loader*>(loader);
  static std::wstring answer;
  const std::string asked = name;
  if (asked == "library-name") return TEST_LIBRARY_NAME;
  if (asked == "module-path") return made.modulePath.c_str();
  if (asked == "document") return made.document.c_str();
  if (asked == "data-file") return (answer = ContextName(made.dataFile)).c_str();
  return nullptr;
#endif
}

LIBRARY_EXPORT unsigned char CreateResourceLoaderApi(LoaderHandle* loader,
                                                     const wchar_t* modulePath,
                                                     const char* documentName,
                                                     DataFileHandle dataFile) {
  Log(L"CreateResourceLoaderApi");
  *loader = new Loader{modulePath, Widened(documentName), dataFile};
  return 1;
}

LIBRARY_EXPORT unsigned char ValidResourceLoaderApi(LoaderHandle loader) {
#ifdef REJECTING_LOADER
  (void)loader;
  return 0;
#else
  return loader != nullptr;
#endif
}

LIBRARY_EXPORT const wchar_t* CommonStringResourceLoaderApi(LoaderHandle, const char*) {
  Log(L"CommonStringResourceLoaderApi");
  return nullptr;
}

LIBRARY_EXPORT void FreeResourceLoaderApi(LoaderHandle loader) {
  Log(L"FreeResourceLoaderApi");
  delete static_cast<Loader*>(loader);
}

LIBRARY_EXPORT DataFileHandle InitResourceDataFileApi(void* reserved) {
  Log(reserved ? L"InitResourceDataFileApi(not null)" : L"InitResourceDataFileApi");
  return &dataFileContext;
}

LIBRARY_EXPORT void CloseResourceDataFileApi(DataFileHandle dataFile) {
  Log(L"CloseResourceDataFileApi(" + ContextName(dataFile) + L")");
}

LIBRARY_EXPORT unsigned char OpenResourceFileExtApi(FileHandle* file, const wchar_t* modulePath,
                                                    const char* name, DataFileHandle dataFile) {
  Log(L"OpenResourceFileExtApi(" + std::wstring(modulePath) + L", " + Widened(name) + L", " +
      ContextName(dataFile) + L")");
  for (const File& known : kFiles) {
    if (std::strcmp(known.name, name) != 0) continue;
    *file = new OpenFile{known.failure, 0};
    return 1;
  }
  return 0;
}

LIBRARY_EXPORT unsigned char OpenResourceFileZipApi(FileHandle*, const wchar_t*, const char*,
                                                    DataFileHandle) {
  Log(L"OpenResourceFileZipApi");
  return 0;
}

READ_EXPORT unsigned char ReadResourceFileApi(FileHandle file, void* buffer, std::uint64_t count,
                                              std::uint32_t* got) {
  Log(L"ReadResourceFileApi(" + std::to_wstring(count) + L")");
  OpenFile& open = *static_cast<OpenFile*>(file);
  switch (open.failure) {
    case Failure::kReadWithError:
    case Failure::kReadWithDamagedError:
      // Some bytes arrive before the failure.
      std::memcpy(buffer, kContent, 3);
      *got = 3;
      return 0;
    case Failure::kRead: *got = 0; return 0;
    default: break;
  }
  const std::uint64_t left = kContentSize - open.position;
  const std::uint64_t delivered = count < left ? count : left;
  std::memcpy(buffer, kContent + open.position, delivered);
  open.position += delivered;
  *got = static_cast<std::uint32_t>(delivered);
  return 1;
}

LIBRARY_EXPORT unsigned char SizeResourceFileApi(FileHandle file, std::uint64_t* size) {
  Log(L"SizeResourceFileApi(" + std::to_wstring(*size) + L")");
  switch (static_cast<OpenFile*>(file)->failure) {
    case Failure::kSize: return 0;
    case Failure::kSizeLeaving7: *size = 7; return 0;
    default: *size = kContentSize; return 1;
  }
}

REWIND_EXPORT unsigned char RewindResourceFileApi(FileHandle file) {
  Log(L"RewindResourceFileApi");
  OpenFile& open = *static_cast<OpenFile*>(file);
  if (open.failure == Failure::kRewind) return 0;
  open.position = 0;
  return 1;
}

FILE_ERROR_EXPORT unsigned char GetResourceFileErrorApi(FileHandle file, unsigned char* buffer,
                                                        std::uint32_t flags) {
  Log(L"GetResourceFileErrorApi(" + std::to_wstring(flags) + L")");
  switch (static_cast<OpenFile*>(file)->failure) {
    case Failure::kReadWithError:
      std::memcpy(buffer, kPackedReadError, sizeof kPackedReadError);
      return 1;
    case Failure::kReadWithDamagedError:
      // The whole buffer one entry whose message never ends.
      std::memset(buffer, 'x', kResourceErrorBufferSize);
      buffer[0] = 0x01;
      return 1;
    default: return 0;
  }
}

LIBRARY_EXPORT void CloseResourceFileApi(FileHandle file) {
  Log(L"CloseResourceFileApi");
  delete static_cast<OpenFile*>(file);
}

// The exports have exactly the types that the plug-in binds them as.
static_assert(
    std::is_same<decltype(&CreateResourceLoaderApi), CreateResourceLoaderFunction>::value);
static_assert(std::is_same<decltype(&ValidResourceLoaderApi), ValidResourceLoaderFunction>::value);
static_assert(
    std::is_same<decltype(&StringResourceLoaderApi), StringResourceLoaderFunction>::value);
static_assert(std::is_same<decltype(&CommonStringResourceLoaderApi),
                           CommonStringResourceLoaderFunction>::value);
static_assert(std::is_same<decltype(&FreeResourceLoaderApi), FreeResourceLoaderFunction>::value);
static_assert(
    std::is_same<decltype(&InitResourceDataFileApi), InitResourceDataFileFunction>::value);
static_assert(
    std::is_same<decltype(&CloseResourceDataFileApi), CloseResourceDataFileFunction>::value);
static_assert(std::is_same<decltype(&OpenResourceFileExtApi), OpenResourceFileFunction>::value);
static_assert(std::is_same<decltype(&OpenResourceFileZipApi), OpenResourceFileFunction>::value);
static_assert(std::is_same<decltype(&ReadResourceFileApi), ReadResourceFileFunction>::value);
static_assert(std::is_same<decltype(&SizeResourceFileApi), SizeResourceFileFunction>::value);
static_assert(std::is_same<decltype(&RewindResourceFileApi), RewindResourceFileFunction>::value);
static_assert(
    std::is_same<decltype(&GetResourceFileErrorApi), GetResourceFileErrorFunction>::value);
static_assert(std::is_same<decltype(&CloseResourceFileApi), CloseResourceFileFunction>::value);

// For the tests, outside the library's own exports: the calls since the last clear, separated
// by spaces, and the clear.
EXPORTED const wchar_t* TestResourceCalls() { return calls.c_str(); }
EXPORTED void ClearTestResourceCalls() { calls.clear(); }
