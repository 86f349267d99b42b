/*
 * Checks that a start-up sequence runs its steps in order, undoes them in reverse and rolls back
 * when one throws. The steps append to one shared journal, + for a start and - for a stop, so each
 * test clears it first.
 */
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

}  // namespace
