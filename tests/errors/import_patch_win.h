#pragma once
// Windows: redirects one function that the running executable imports by name, for as long as the
// patch lives, so that a test can watch the real calls that the code under test makes (the
// replacement records and forwards to the original).

#include "core/win32_win.h"

namespace TestSupport {

class ImportPatch {
 public:
  // `module` is the imported DLL's name as the import table spells it, compared without case.
  // A function that the executable does not import is a test failure.
  ImportPatch(const char* module, const char* function, void* replacement);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  void* Original() const { return original_; }

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

}  // namespace TestSupport
