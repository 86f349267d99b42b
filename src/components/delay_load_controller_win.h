#pragma once
// Windows: the delay-load controller: one process-wide map from library file names to the full
// paths that the component directories record for them, consulted by the delay-load hooks so that a
// delay-imported library is loaded from its recorded path instead of the standard search path.

#include <map>
#include <vector>

#include "core/non_copyable.h"
#include "core/scoped_handle_win.h"
#include "core/text.h"
#include "core/win32_win.h"

namespace Windows {

// The operations keep this slot order.
class DelayLoadController : private Common::NonCopyable {
 public:
  virtual ~DelayLoadController();

  // Records the library `name` ("icu38.dll") from the component directories whose key paths
  // the resource library's product strings name; the common directory's path wins when both
  // name it. True when at least one of them does. Raises what reading the product strings
  // raises (the resource library's load error).
  virtual bool LocateComponent(const Common::WideString& name) = 0;
  // Inserts the pair, or replaces the path of a name already recorded in any letter case (the
  // name keeps its first spelling). `added`, when given, receives whether the name was new.
  virtual void SetLibraryPath(const Common::WideString& name, const Common::WideString& path,
                              bool* added) = 0;
  // The recorded path of `name` in any letter case, or null. The address stays valid until the
  // entry is replaced or the controller destroyed.
  virtual const Common::WideString* FindLibraryPath(const Common::WideString& name) const = 0;
  // Asks the platform to unload every recorded library; results are ignored.
  virtual void UnloadLibraries() = 0;

 protected:
  DelayLoadController() = default;
};

class DelayLoadControllerImpl final : public DelayLoadController {
 public:
  DelayLoadControllerImpl() = default;
  // Gives back every library that LoadRecordedLibrary loaded.
  ~DelayLoadControllerImpl() override;

  bool LocateComponent(const Common::WideString& name) override;
  void SetLibraryPath(const Common::WideString& name, const Common::WideString& path,
                      bool* added) override;
  const Common::WideString* FindLibraryPath(const Common::WideString& name) const override;
  void UnloadLibraries() override;

  // Records `name` from the directory under HKEY_LOCAL_MACHINE at `keyPath`: true when the key
  // exists and its value `name` holds a non-empty path (REG_EXPAND_SZ expanded). A missing key
  // or an empty or missing value records nothing and raises nothing.
  bool LookupComponentPath(const Common::WideString& name, const Common::WideString& keyPath);

  // Loads the recorded path of `name` with LoadLibraryExW and LOAD_WITH_ALTERED_SEARCH_PATH, so
  // that the libraries it needs are found in its own folder first, inside this module's own
  // activation context when it has one. The controller keeps one reference to each module it
  // loads, for as long as it lives. Null when no path is recorded or the load fails (the
  // Windows error is then left for GetLastError).
  HMODULE LoadRecordedLibrary(const Common::WideString& name);

 private:
  // The order of _wcsicmp, so that a name is found in any letter case.
  struct CaseInsensitiveLess {
    bool operator()(const Common::WideString& left, const Common::WideString& right) const;
  };

  std::map<Common::WideString, Common::WideString, CaseInsensitiveLess> paths_;
  // The hooks may run on any thread that makes a delayed load; only the loaded modules change
  // after start-up.
  SRWLOCK loadedLock_ = SRWLOCK_INIT;
  std::vector<ScopedModule> loaded_;
};

// The process-wide controller, created on the first call: the hooks of delay_load_hooks_win.h are
// then stored into this module's delay-load notification and failure hook variables. A creation
// that raises leaves no controller behind, so the next call tries again.
DelayLoadControllerImpl& GetDelayLoadController();

// Destroys the process-wide controller with its entries and the libraries it loaded, and puts
// back the hook variables as they were before it was created. The next GetDelayLoadController
// creates a new one. Run at unload, when no code of this module calls a delay-imported function
// again (their import slots would still lead into the libraries given back).
void ReleaseDelayLoadController() noexcept;

}  // namespace Windows
