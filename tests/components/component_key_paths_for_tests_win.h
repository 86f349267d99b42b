#pragma once
// Windows: the key paths of the component directories as a test chooses them. The test program
// defines the functions of components/component_key_paths_win.h itself, so the controller reads
// these instead of the resource library's product strings, and the resource library is never
// linked.

#include <string>

namespace PlatformTest {

// Both start empty: no directory is read.
void SetComponentKeyPaths(const std::wstring& global, const std::wstring& common);

// While set, reading a key path raises as a resource library that cannot be loaded does
// (Common::Error 0x00000001).
void FailComponentKeyPathReads(bool fail);

// How often Windows::ReleaseComponentKeyPaths has run; it also empties both paths.
int ComponentKeyPathReleases();

}  // namespace PlatformTest
