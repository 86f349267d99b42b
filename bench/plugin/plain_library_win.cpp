// Windows: the load benchmark's peer: a DLL of this build, with the same static C++ runtime as
// hollin.dll, whose load runs nothing but that runtime's start-up and imports only kernel32 and
// msvcrt.

#include <map>
#include <stdexcept>
#include <string>

// Counts the distinct words of a text, so that the runtime's strings, trees and exceptions are
// linked in as they are into hollin.dll.
extern "C" __declspec(dllexport) int CountDistinctWords(const wchar_t* text) {
  std::map<std::wstring, int> seen;
  std::wstring word;
  for (;; ++text) {
    if (*text != L' ' && *text != L'\0') {
      word += *text;
      continue;
    }
    if (!word.empty()) ++seen[word];
    word.clear();
    if (*text == L'\0') break;
  }
  if (seen.empty()) throw std::invalid_argument("a text without words");
  return static_cast<int>(seen.size());
}
