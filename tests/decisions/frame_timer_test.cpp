// The frame timer's averaging and outlier rule, driven with counter values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "loop/FrameTimerLogic.h"

namespace velmora {
namespace {

// A timer started at counter 0 whose first call sees `firstTicks`; returns that call's result.
float start(FrameTimerState& timer, std::int64_t frequency, std::int64_t firstTicks) {
  // The counter starts at 0, so `firstTicks` is both the absolute count passed in and the length
  // of the first interval.
  initialiseFrameTimer(timer, frequency, 0);
  return advanceFrameTimer(timer, firstTicks);
}

float advanceBy(FrameTimerState& timer, std::int64_t ticks) {
  // Counting on from the timer's own last value makes the interval exactly `ticks`, whatever
  // happened to earlier samples; a negative number plays a counter that went back.
  return advanceFrameTimer(timer, timer.lastCounterValue + ticks);
}

TEST(FrameTimerLogic, FirstCallMeasuresTheIntervalBetweenItsTwoReads) {
  FrameTimerState timer;
  initialiseFrameTimer(timer, 10'000'000, 123'456'789);
  EXPECT_TRUE(timer.timerInitialised);
  EXPECT_EQ(10'000'000, timer.counterFrequency);
  // Compared exactly: the reciprocal is worked out in double and rounded to float once.
  EXPECT_EQ(static_cast<float>(1.0 / 10'000'000.0), timer.secondsPerCount);

  const float first = advanceFrameTimer(timer, 123'456'789 + 37);
  // 37 ticks at 10 MHz are 3.7 microseconds. The large starting count must cancel out before
  // anything is turned into a float.
  EXPECT_NEAR(3.7e-6, first, 1e-9);
  EXPECT_EQ(1, timer.sampleCount);
  EXPECT_EQ(first, timer.sampleHistory[0]);
  EXPECT_EQ(123'456'789 + 37, timer.lastCounterValue);
}

TEST(FrameTimerLogic, SteadyFramesConvergeToTheFrameInterval) {
  FrameTimerState timer;
  // The first sample is only 2 microseconds. It is accepted, and the 120 frames below push it out
  // of the 50-entry history; left in, it would pull the mean about 0.33 ms too low.
  start(timer, 10'000'000, 20);
  float result = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    result = advanceBy(timer, 166'667);
  }
  EXPECT_NEAR(0.0166667, result, 1e-6);
  EXPECT_EQ(50, timer.sampleCount);
}

TEST(FrameTimerLogic, MeanCoversTheLast50AcceptedIntervals) {
  // Intervals of 1, 2, 3, ... milliseconds: the mean of the last n is easy to state.
  FrameTimerState timer;
  // At 1000 ticks a second one tick is a millisecond, so the loop variables below are the
  // intervals themselves.
  float result = start(timer, 1000, 1);
  for (int ms = 2; ms <= 50; ++ms) {
    result = advanceBy(timer, ms);
  }
  EXPECT_EQ(50, timer.sampleCount);
  EXPECT_NEAR(0.0255, result, 1e-6);  // mean of 1..50 ms

  for (int ms = 51; ms <= 60; ++ms) {
    result = advanceBy(timer, ms);
  }
  EXPECT_EQ(50, timer.sampleCount);
  EXPECT_NEAR(0.0355, result, 1e-6);  // mean of 11..60 ms: the ten oldest fell out
  // The newest sample sits at index 0 and the oldest at 49, so the history runs from 60 ms down to
  // 11 ms.
  EXPECT_NEAR(0.060, timer.sampleHistory[0], 1e-7);
  EXPECT_NEAR(0.011, timer.sampleHistory[49], 1e-7);
}

struct OutlierCase {
  const char* name;
  std::int64_t frequency;
  std::int64_t firstTicks;  // the first sample, which becomes the mean
  std::int64_t ticks;       // the sample under test, negative for a counter that went back
  bool accepted;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const OutlierCase& c, std::ostream* out) { *out << c.name; }

class FrameTimerOutliers : public testing::TestWithParam<OutlierCase> {};

TEST_P(FrameTimerOutliers, SampleOneSecondOrMoreFromTheMeanIsDiscarded) {
  const OutlierCase& c = GetParam();
  FrameTimerState timer;
  const float mean = start(timer, c.frequency, c.firstTicks);
  // Worked out in float from the timer's own factor, because the stored sample is compared with it
  // exactly below.
  const float sample = static_cast<float>(c.ticks) * timer.secondsPerCount;

  const float result = advanceBy(timer, c.ticks);
  if (c.accepted) {
    EXPECT_EQ(2, timer.sampleCount);
    EXPECT_EQ(sample, timer.sampleHistory[0]);
    EXPECT_EQ(mean, timer.sampleHistory[1]);
    // With a mean of 0.25 s, 1279 ticks are 1.2490 s: 0.9990 s away, so accepted, and the new mean
    // is 0.7495 s. One tick more is exactly 1 s away and is discarded.
    EXPECT_NEAR((mean + sample) / 2.0, result, 1e-6);
  } else {
    EXPECT_EQ(1, timer.sampleCount);
    EXPECT_EQ(mean, timer.sampleHistory[0]);
    EXPECT_EQ(mean, result);  // exactly the previous result
  }
}

// Frequencies of 1024 make the figures exact: 1024 ticks are 1.0 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTimerOutliers,
    testing::Values(OutlierCase{"ExactlyOneSecondAboveZero", 1024, 0, 1024, false},
                    OutlierCase{"ExactlyOneSecondBelowZero", 1024, 0, -1024, false},
                    OutlierCase{"ExactlyOneSecondAboveTheMean", 1024, 256, 1280, false},
                    OutlierCase{"ExactlyOneSecondBelowTheMean", 1024, 256, -768, false},
                    OutlierCase{"FarAboveTheMean", 1024, 17, 2560, false},
                    OutlierCase{"JustUnderOneSecondAboveTheMean", 1024, 256, 1279, true},
                    OutlierCase{"PointNineNineSeconds", 100, 0, 99, true},
                    OutlierCase{"NegativeWithinOneSecond", 100, 0, -99, true},
                    OutlierCase{"NegativeWithinOneSecondOfTheMean", 1024, 256, -757, true}),
    [](const testing::TestParamInfo<OutlierCase>& info) { return std::string(info.param.name); });

TEST(FrameTimerLogic, LastingJumpOfOneSecondOrMoreKeepsTheOldMean) {
  FrameTimerState timer;
  start(timer, 1000, 16);
  float before = 0.0f;
  for (int frame = 0; frame < 30; ++frame) {
    before = advanceBy(timer, 16);
  }
  // 1.1 s is 1.084 s from the 16 ms mean. A discarded sample doesn't move the mean, so the next
  // one is just as far off, and the timer never adapts to the new pace.
  for (int frame = 0; frame < 20; ++frame) {
    EXPECT_EQ(before, advanceBy(timer, 1100));
  }
  // The sample from `start` plus the 30 steady frames; none of the 20 long ones were counted.
  EXPECT_EQ(31, timer.sampleCount);
}

TEST(FrameTimerLogic, OnlyAPositiveFrequencyTimes) {
  const struct {
    std::int64_t frequency;
    bool usable;
  } cases[] = {{0, false},   {-1, false},        {INT64_MIN, false}, {1, true},
               {1000, true}, {10'000'000, true}, {INT64_MAX, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.usable, isUsableCounterFrequency(c.frequency)) << c.frequency;
  }
}

TEST(FrameTimerLogic, SampleThatIsNotANumberIsDiscarded) {
  // A zero frequency makes every tick infinitely long: 0 ticks give NaN, others infinity.
  FrameTimerState timer;
  // NaN compares false with everything, so a rule that only threw out samples too far from the
  // mean would let it in and spoil every later mean. With no sample accepted the result stays 0.
  EXPECT_EQ(0.0f, start(timer, 0, 0));
  EXPECT_TRUE(std::isinf(timer.secondsPerCount));
  EXPECT_EQ(0, timer.sampleCount);
  EXPECT_EQ(0.0f, advanceBy(timer, 5));
  EXPECT_EQ(0, timer.sampleCount);
}

TEST(FrameTimerLogic, SecondsBetweenCountsIsThePlainInterval) {
  struct Case {
    std::int64_t from, to, frequency;
    double seconds;
  };
  // Negative intervals are passed on, and a frequency of zero or less gives 0 instead of a
  // division. The hour is 12,886,362,000 ticks, too many for 32 bits or for a float to hold to the
  // tick.
  const Case cases[] = {
      {0, 17, 1000, 0.017},
      {1000, 1000, 1000, 0.0},
      {500, 250, 1000, -0.25},
      {10'000'000, 10'000'000 + 3'579'545 * 3600LL, 3'579'545, 3600.0},  // an hour, to the tick
      {-5, 5, 10, 1.0},
      {0, 100, 0, 0.0},  // no frequency yet
      {0, 100, -1, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.seconds, secondsBetweenCounts(c.from, c.to, c.frequency))
        << c.from << " to " << c.to << " at " << c.frequency;
  }
}

}  // namespace
}  // namespace velmora
