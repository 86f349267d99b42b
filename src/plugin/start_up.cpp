#include "plugin/start_up.h"

namespace Plugin {

bool StartUpSequence::Start() noexcept {
  try {
    for (; done_ < count_; ++done_)
      if (steps_[done_].start) steps_[done_].start();
    return true;
  } catch (...) {
    if (report_) report_(steps_[done_]);
    Stop();
    return false;
  }
}

void StartUpSequence::Stop() noexcept {
  while (done_ > 0) {
    --done_;
    if (steps_[done_].stop) steps_[done_].stop();
  }
}

}  // namespace Plugin
