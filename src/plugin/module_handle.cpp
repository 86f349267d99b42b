#include "plugin/module_handle.h"

namespace Plugin {
namespace {
void* moduleHandle = nullptr;  // constant-initialised: valid before any constructor runs
}  // namespace

void RecordModuleHandle(void* module) { moduleHandle = module; }
void* ModuleHandle() { return moduleHandle; }

}  // namespace Plugin
