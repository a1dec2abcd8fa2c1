// The process's frame timer when the platform refuses the counter frequency at its first calls, or
// grants it as 0: those calls measure nothing, and the timer starts on the next call that gets a
// frequency instead of dividing by 0 and returning 0 for good. One scenario for the whole program,
// since the timer is never reset.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "loop/FrameTimer.h"
#include "loop/FrameTimerLogic.h"
#include "platform/PlatformCalls.h"

namespace velmora {
namespace {

int frequencyReads = 0;
int refusals = 0;
// Calls after the refusals that succeed with a frequency of 0.
int zeroGrants = 0;
std::int64_t frequencyGiven = 0;
// Every counter value the timer read, in order.
std::vector<std::int64_t> countersRead;

BOOL WINAPI refuseFrequencyAtFirst(LARGE_INTEGER* frequency) {
  if (++frequencyReads <= refusals) {
    frequency->QuadPart = 0;
    return FALSE;
  }
  if (frequencyReads <= refusals + zeroGrants) {
    frequency->QuadPart = 0;
    return TRUE;
  }
  const BOOL result = realPlatformCalls().QueryPerformanceFrequency(frequency);
  frequencyGiven = frequency->QuadPart;
  return result;
}

BOOL WINAPI recordCounter(LARGE_INTEGER* counter) {
  const BOOL result = realPlatformCalls().QueryPerformanceCounter(counter);
  countersRead.push_back(counter->QuadPart);
  return result;
}

TEST(FrameTimerRefusedFrequency, StartsOnTheFirstCallWithAFrequency) {
  ScopedOverride frequency(sys().QueryPerformanceFrequency, &refuseFrequencyAtFirst);
  ScopedOverride counter(sys().QueryPerformanceCounter, &recordCounter);
  refusals = 2;
  zeroGrants = 1;
  EXPECT_EQ(0.0f, frameElapsedSeconds());
  EXPECT_EQ(0.0f, frameElapsedSeconds());
  EXPECT_EQ(0.0f, frameElapsedSeconds());
  EXPECT_EQ(3, frequencyReads);
  EXPECT_TRUE(countersRead.empty()) << "nothing is measured without a frequency";

  // From here on the timer follows its rule over the values it reads.
  FrameTimerState expected;
  const float first = frameElapsedSeconds();
  EXPECT_EQ(4, frequencyReads);
  ASSERT_EQ(2u, countersRead.size());
  ASSERT_GT(frequencyGiven, 0);
  initialiseFrameTimer(expected, frequencyGiven, countersRead[0]);
  EXPECT_EQ(advanceFrameTimer(expected, countersRead[1]), first);

  ::Sleep(60);
  const float second = frameElapsedSeconds();
  EXPECT_EQ(4, frequencyReads) << "the frequency is read once it was given";
  ASSERT_EQ(3u, countersRead.size());
  EXPECT_EQ(advanceFrameTimer(expected, countersRead[2]), second);
  // A timer that divided by the refused frequency would give 0 for ever.
  EXPECT_GT(second, 0.0f);
}

}  // namespace
}  // namespace velmora
