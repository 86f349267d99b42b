#pragma once
// Windows: the exports of the resource library resource.dll, as both sides see them: the plug-in
// binds them by these exact names at run time, and resource_exports_win.cpp defines them with these
// types. Every export has C linkage; x64 Windows has one calling convention. Byte results are zero
// on failure.

#include <cstdint>

namespace ResourceLibraryApi {

// Opaque handles of the library: a string loader, a data file context (the library's cache of
// the archives it has opened), and one open file of an archive.
using LoaderHandle = void*;
using DataFileHandle = void*;
using FileHandle = void*;

// The size of the buffer that GetResourceFileErrorApi fills with a packed error.
constexpr std::uint32_t kResourceErrorBufferSize = 4096;

extern "C" {

// Creates a loader over the document `documentName` ("resource.xml") of the archive appended to
// the module file `modulePath`, and stores it in *loader (null when none could be made).
using CreateResourceLoaderFunction = unsigned char (*)(LoaderHandle* loader,
                                                       const wchar_t* modulePath,
                                                       const char* documentName,
                                                       DataFileHandle dataFile);
// Non-zero when the loader can answer lookups.
using ValidResourceLoaderFunction = unsigned char (*)(LoaderHandle loader);
// The named string's NUL-terminated text, readable until the loader is freed; null when the
// document has no string of that name.
using StringResourceLoaderFunction = const wchar_t* (*)(LoaderHandle loader, const char* name);
// The same lookup among the strings that every product of the family shares.
using CommonStringResourceLoaderFunction = const wchar_t* (*)(LoaderHandle loader,
                                                              const char* name);
using FreeResourceLoaderFunction = void (*)(LoaderHandle loader);

// A new data file context; `reserved` is null. Null when none can be made.
using InitResourceDataFileFunction = DataFileHandle (*)(void* reserved);
using CloseResourceDataFileFunction = void (*)(DataFileHandle dataFile);

// Opens the file `name` of the archive and stores its handle in *file, null when the archive or
// the file cannot be opened. The Ext form reads the archive appended to the module file
// `modulePath`; the Zip form takes `modulePath` to be a ZIP file of its own.
using OpenResourceFileFunction = unsigned char (*)(FileHandle* file, const wchar_t* modulePath,
                                                   const char* name, DataFileHandle dataFile);
// Reads up to `count` bytes; *got receives how many were delivered, also on failure.
using ReadResourceFileFunction = unsigned char (*)(FileHandle file, void* buffer,
                                                   std::uint64_t count, std::uint32_t* got);
using SizeResourceFileFunction = unsigned char (*)(FileHandle file, std::uint64_t* size);
using RewindResourceFileFunction = unsigned char (*)(FileHandle file);
// Writes the file's last error, packed, into `buffer` (kResourceErrorBufferSize bytes); `flags`
// is 0. Non-zero when the buffer now holds it.
using GetResourceFileErrorFunction = unsigned char (*)(FileHandle file, unsigned char* buffer,
                                                       std::uint32_t flags);
// Writes why the last open of a file through `dataFile` failed, packed, into `buffer`
// (kResourceErrorBufferSize bytes); `flags` is 0. Non-zero when the buffer now holds it. The
// plug-in looks it up optionally: without it, a file that cannot be opened tells no reason.
using GetResourceOpenErrorFunction = unsigned char (*)(DataFileHandle dataFile,
                                                       unsigned char* buffer, std::uint32_t flags);
using CloseResourceFileFunction = void (*)(FileHandle file);

}  // extern "C"

}  // namespace ResourceLibraryApi
