#pragma once
// Windows: the component libraries that the plug-in registers with the delay-load controller when
// it is loaded, and the release of everything that registration makes.

namespace Windows {

class DelayLoadController;

// Calls controller.LocateComponent for each name of the comma-separated narrow `list`, widened
// byte by byte and followed by ".dll": at every comma, and at the end when the last name is not
// empty (so "a,,b" gives "a.dll", ".dll", "b.dll"). Results are ignored; what LocateComponent
// raises propagates, and the names after it are not located.
void LocateComponentList(DelayLoadController& controller, const char* list);

// The start-up step: installs the empty invalid-parameter handler unless one is installed,
// creates the process-wide controller, and locates the plug-in's component libraries ("icu38,")
// in the component directories, which binds the resource library. Raises the resource
// library's load error, after undoing what it made itself.
void RegisterComponents();

// Its release step at unload, undoing in reverse order: the directories' key paths, the
// controller (its entries, the libraries it loaded, and the hook variables put back), and the
// invalid-parameter handler if it is still the empty one. The resource library that the key
// paths bound has release steps of its own, run after this one.
void ReleaseComponents() noexcept;

}  // namespace Windows
