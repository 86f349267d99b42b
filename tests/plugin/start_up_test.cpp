#include "plugin/start_up.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string journal;

const Plugin::StartUpStep kSteps[] = {
    {[] { journal += "+a"; }, [] { journal += "-a"; }},
    {[] { journal += "+b"; }, nullptr},
    {nullptr, [] { journal += "-n"; }},  // state made on first use, undone all the same
    {[] { journal += "+c"; }, [] { journal += "-c"; }},
};

TEST(StartUpSequence, StartsInOrderAndStopsInReverse) {
  journal.clear();
  Plugin::StartUpSequence sequence(kSteps, 4);
  EXPECT_TRUE(sequence.Start());
  sequence.Stop();
  sequence.Stop();  // nothing left to undo
  // b has no stop and leaves no mark on the way back; n has no start, yet its stop runs.
  EXPECT_EQ(journal, "+a+b+c-c-n-a");
}

const Plugin::StartUpStep kFailingSteps[] = {
    {[] { journal += "+a"; }, [] { journal += "-a"; }},
    {[] { journal += "+b"; }, [] { journal += "-b"; }},
    {[] { throw std::bad_alloc(); }, [] { journal += "-x"; }},
    {[] { journal += "+d"; }, [] { journal += "-d"; }},
};

TEST(StartUpSequence, FailureUndoesTheCompletedSteps) {
  journal.clear();
  Plugin::StartUpSequence sequence(kFailingSteps, 4);
  EXPECT_FALSE(sequence.Start());
  // The third start throws, so its own stop never writes -x and the fourth step is not reached.
  EXPECT_EQ(journal, "+a+b-b-a");
  sequence.Stop();  // the unload notification that follows a failed load
  EXPECT_EQ(journal, "+a+b-b-a");
}

// The failing step is reported once, with its exception still at hand, before any undo.
TEST(StartUpSequence, FailureIsReportedBeforeTheUndo) {
  static const Plugin::StartUpStep steps[] = {
      {[] { journal += "+a"; }, [] { journal += "-a"; }, "first"},
      {[] { throw std::runtime_error("out of luck"); }, [] { journal += "-x"; }, "second"},
  };
  journal.clear();
  Plugin::StartUpSequence sequence(steps, 2, [](const Plugin::StartUpStep& step) noexcept {
    journal += std::string("!") + step.name;
    try {
      throw;
    } catch (const std::runtime_error& failure) {
      journal += std::string(":") + failure.what();
    }
  });
  EXPECT_FALSE(sequence.Start());
  EXPECT_EQ(journal, "+a!second:out of luck-a");
  // A sound start reports nothing.
  journal.clear();
  Plugin::StartUpSequence sound(steps, 1,
                                [](const Plugin::StartUpStep&) noexcept { journal += "!"; });
  EXPECT_TRUE(sound.Start());
  sound.Stop();
  EXPECT_EQ(journal, "+a-a");
}

}  // namespace
