#pragma once
// The library's process-wide state, made in a fixed order when the library is loaded and taken
// down in the reverse order when it is unloaded. Nothing of it is left to static constructors.

namespace Plugin {

// Runs every start-up step in order. On failure the steps already done are undone again and
// false is returned; no exception leaves.
bool StartUp() noexcept;

// Undoes the steps that StartUp completed, last first. Safe after a failed or partial start-up.
void ShutDown() noexcept;

}  // namespace Plugin
