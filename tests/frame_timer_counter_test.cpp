// The process's frame timer on the real high-resolution counter, from its very first call: the
// whole program is one scenario, since the timer is never reset.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "loop/FrameTimer.h"
#include "loop/FrameTimerLogic.h"
#include "platform/PlatformCalls.h"

namespace velmora {
namespace {

int frequencyReads = 0;
int counterReads = 0;
std::int64_t frequencyRead = 0;
// Every counter value the timer read, in order.
std::vector<std::int64_t> countersRead;

BOOL WINAPI countFrequencyReads(LARGE_INTEGER* frequency) {
  ++frequencyReads;
  const BOOL result = realPlatformCalls().QueryPerformanceFrequency(frequency);
  frequencyRead = frequency->QuadPart;
  return result;
}

BOOL WINAPI countCounterReads(LARGE_INTEGER* counter) {
  ++counterReads;
  const BOOL result = realPlatformCalls().QueryPerformanceCounter(counter);
  countersRead.push_back(counter->QuadPart);
  return result;
}

TEST(FrameTimer, MeasuresRealTimeFromItsFirstCall) {
  ScopedOverride frequency(sys().QueryPerformanceFrequency, &countFrequencyReads);
  ScopedOverride counter(sys().QueryPerformanceCounter, &countCounterReads);
  // The same rule fed with the values the timer read: how long each gap took is up to the machine,
  // what the timer makes of them is not.
  FrameTimerState expected;

  // First call: frequency once, counter twice; the sample is the gap between the two reads.
  const float first = frameElapsedSeconds();
  EXPECT_EQ(1, frequencyReads);
  ASSERT_EQ(2, counterReads);
  ASSERT_GT(frequencyRead, 0);
  initialiseFrameTimer(expected, frequencyRead, countersRead[0]);
  EXPECT_EQ(advanceFrameTimer(expected, countersRead[1]), first);
  EXPECT_GE(first, 0.0f);

  // Later calls read the counter once each; the result is the mean of the accepted intervals.
  ::Sleep(60);
  const float second = frameElapsedSeconds();
  EXPECT_EQ(1, frequencyReads);
  ASSERT_EQ(3, counterReads);
  // The real counter ran on while the thread slept.
  EXPECT_GE(countersRead[2] - countersRead[1], frequencyRead * 60 / 1000 - frequencyRead / 1000);
  EXPECT_EQ(advanceFrameTimer(expected, countersRead[2]), second);

  const float third = frameElapsedSeconds();
  ASSERT_EQ(4, counterReads);
  EXPECT_EQ(advanceFrameTimer(expected, countersRead[3]), third);
}

}  // namespace
}  // namespace velmora
