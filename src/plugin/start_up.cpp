#include "plugin/start_up.h"

#include "plugin/process_delivery.h"

namespace Plugin {
namespace {

struct StartUpStep {
  void (*start)();
  void (*stop)();  // null when there is nothing to undo
};

// In this order at load, reversed at unload.
const StartUpStep kSteps[] = {
    {&StartProcessDelivery, &StopProcessDelivery},
};
constexpr int kStepCount = sizeof kSteps / sizeof kSteps[0];

int stepsDone = 0;

}  // namespace

bool StartUp() noexcept {
  try {
    for (; stepsDone < kStepCount; ++stepsDone) kSteps[stepsDone].start();
    return true;
  } catch (...) {
    ShutDown();
    return false;
  }
}

void ShutDown() noexcept {
  while (stepsDone > 0) {
    --stepsDone;
    if (kSteps[stepsDone].stop) kSteps[stepsDone].stop();
  }
}

}  // namespace Plugin
