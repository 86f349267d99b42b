#pragma once
// The library's process-wide state is made in a fixed order when the library is loaded and taken
// down in the reverse order when it is unloaded; nothing of it is left to static constructors,
// whose order the linker decides.

namespace Plugin {

struct StartUpStep {
  void (*start)();  // may throw: the start-up then fails; null for state made on first use
  void (*stop)();   // null when there is nothing to undo; must not throw
  const char* name = nullptr;  // what a report of its failure calls it
};

// Told of a step whose start threw, while its exception is being handled (std::current_exception
// gives it) and before any step is undone. Must not throw.
using StepFailureReport = void (*)(const StartUpStep& step) noexcept;

// Runs steps in order and remembers how far it got, so that stopping undoes exactly the steps
// that completed, last first, after a full or a failed start alike.
class StartUpSequence {
 public:
  constexpr StartUpSequence(const StartUpStep* steps, int count, StepFailureReport report = nullptr)
      : steps_(steps), count_(count), report_(report) {}

  // False when a step threw; the failure has been reported and the steps before it undone
  // again. No exception leaves.
  bool Start() noexcept;
  void Stop() noexcept;

 private:
  const StartUpStep* steps_;
  int count_;
  StepFailureReport report_;
  int done_ = 0;
};

// The library's own sequence, run by DllMain.
bool StartUp() noexcept;
void ShutDown() noexcept;

}  // namespace Plugin
