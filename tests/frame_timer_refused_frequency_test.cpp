// The process's frame timer when the platform refuses the counter frequency at its first call:
// that call measures nothing, and the timer starts on the next call that gets a frequency instead
// of dividing by 0 and returning 0 for good. One scenario for the whole program, since the timer
// is never reset.
#include <gtest/gtest.h>

#include <windows.h>

#include "FrameTimer.h"
#include "platform/PlatformCalls.h"

namespace velmora {
namespace {

int frequencyReads = 0;
int refusals = 0;

BOOL WINAPI refuseFrequencyAtFirst(LARGE_INTEGER* frequency) {
  if (++frequencyReads <= refusals) {
    frequency->QuadPart = 0;
    return FALSE;
  }
  return realPlatformCalls().QueryPerformanceFrequency(frequency);
}

TEST(FrameTimerRefusedFrequency, StartsOnTheFirstCallWithAFrequency) {
  ScopedOverride frequency(sys().QueryPerformanceFrequency, &refuseFrequencyAtFirst);
  refusals = 2;
  EXPECT_EQ(0.0f, frameElapsedSeconds());
  EXPECT_EQ(0.0f, frameElapsedSeconds());
  EXPECT_EQ(2, frequencyReads);

  const float first = frameElapsedSeconds();
  EXPECT_EQ(3, frequencyReads);
  EXPECT_GE(first, 0.0f);
  EXPECT_LT(first, 0.05f);

  ::Sleep(60);
  const float second = frameElapsedSeconds();
  EXPECT_EQ(3, frequencyReads) << "the frequency is read once it was given";
  EXPECT_GT(second, 0.025f);  // (first + at least 60 ms) / 2
  EXPECT_LT(second, 0.5f);
}

}  // namespace
}  // namespace velmora
