// Windows: the start-up registration of the plug-in's component libraries.

#include "components/component_registration_win.h"

#include "components/component_key_paths_win.h"
#include "components/delay_load_controller_win.h"
#include "components/invalid_parameter_handler_win.h"
#include "core/text.h"

namespace Windows {
namespace {

// The libraries that the plug-in may import with delayed loading.
constexpr char kComponentLibraries[] = "icu38,";

void LocateLibrary(DelayLoadController& controller, Common::WideString& name) {
  name += HOLLIN_WIDE(".dll");
  controller.LocateComponent(name);
  name.clear();
}

}  // namespace

void LocateComponentList(DelayLoadController& controller, const char* list) {
  Common::WideString name;
  for (const char* next = list; *next; ++next) {
    if (*next == ',')
      LocateLibrary(controller, name);
    else
      Common::AppendLatin1(name, next, next + 1);
  }
  if (!name.empty()) LocateLibrary(controller, name);
}

void RegisterComponents() {
  try {
    InstallInvalidParameterHandler();
    LocateComponentList(GetDelayLoadController(), kComponentLibraries);
  } catch (...) {
    ReleaseComponents();
    throw;
  }
}

void ReleaseComponents() noexcept {
  ReleaseComponentKeyPaths();
  ReleaseDelayLoadController();
  RemoveInvalidParameterHandler();
}

}  // namespace Windows
