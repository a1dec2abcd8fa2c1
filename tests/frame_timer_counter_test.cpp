// The process's frame timer on the real high-resolution counter, from its very first call: the
// whole program is one scenario, since the timer is never reset.
#include <gtest/gtest.h>

#include <windows.h>

#include "FrameTimer.h"
#include "platform/PlatformCalls.h"

namespace velmora {
namespace {

int frequencyReads = 0;
int counterReads = 0;

BOOL WINAPI countFrequencyReads(LARGE_INTEGER* frequency) {
  ++frequencyReads;
  return realPlatformCalls().QueryPerformanceFrequency(frequency);
}

BOOL WINAPI countCounterReads(LARGE_INTEGER* counter) {
  ++counterReads;
  return realPlatformCalls().QueryPerformanceCounter(counter);
}

TEST(FrameTimer, MeasuresRealTimeFromItsFirstCall) {
  ScopedOverride frequency(sys().QueryPerformanceFrequency, &countFrequencyReads);
  ScopedOverride counter(sys().QueryPerformanceCounter, &countCounterReads);

  // First call: frequency once, counter twice; the sample is the gap between the two reads.
  const float first = frameElapsedSeconds();
  EXPECT_EQ(1, frequencyReads);
  EXPECT_EQ(2, counterReads);
  EXPECT_GE(first, 0.0f);
  EXPECT_LT(first, 0.05f);

  // Later calls read the counter once each; the result is the mean of the accepted intervals.
  ::Sleep(60);
  const float second = frameElapsedSeconds();
  EXPECT_EQ(1, frequencyReads);
  EXPECT_EQ(3, counterReads);
  EXPECT_GT(second, 0.025f);  // (first + at least 60 ms) / 2
  EXPECT_LT(second, 0.5f);

  const float third = frameElapsedSeconds();  // a gap of almost nothing pulls the mean down
  EXPECT_EQ(4, counterReads);
  EXPECT_LT(third, second);
  EXPECT_GT(third, second / 2);
}

}  // namespace
}  // namespace velmora
