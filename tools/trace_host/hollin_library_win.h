#pragma once
// Windows: hollin.dll loaded by path, with the three entry points that trace-host calls (Windows:
// hollin_library_win.cpp).

#include <string>

#include "hollin/host.h"

namespace TraceHost {

class HollinLibrary {
 public:
  enum class Status { Loaded, CannotLoad, MissingExport };

  HollinLibrary() = default;
  ~HollinLibrary() { Unload(); }
  HollinLibrary(const HollinLibrary&) = delete;
  HollinLibrary& operator=(const HollinLibrary&) = delete;

  // Loads `utf8Path` (empty: hollin.dll beside trace-host.exe) and finds the entry points. When
  // the load fails, `problem` holds the Windows error and its text; when an entry point is
  // missing, its name, and the library is freed again.
  Status Load(const std::string& utf8Path, std::string& problem);

  const std::string& path() const { return path_; }  // UTF-8, as loaded

  // Frees the library; its callbacks may no longer be called.
  void Unload();

  Hollin::RegisterTracesFunction registerTraces = nullptr;
  Hollin::UnregisterTracesFunction unregisterTraces = nullptr;
  Hollin::SetEventHandlerFunction setEventHandler = nullptr;

 private:
  std::string path_;
  void* module_ = nullptr;  // HMODULE
};

}  // namespace TraceHost
