#pragma once
// The library's own module handle, recorded by the entry point before anything else runs.

namespace Plugin {

void RecordModuleHandle(void* module);
// Null before the library has been loaded (and in the native build).
void* ModuleHandle();

}  // namespace Plugin
