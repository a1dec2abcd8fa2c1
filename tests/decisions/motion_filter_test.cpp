// The mouse's weighted motion filter and two-slot smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "input/MouseInput.h"
#include "support/TestAccess.h"

namespace velmora {
namespace {

TEST(MotionFilter, FirstMotionAfterResetIsDividedByTheWeightSum) {
  MouseInput mouse;
  TestAccess::resetMotionState(mouse);
  mouse.filterMotion(5.0f, 0.0f);
  EXPECT_NEAR(4.0, mouse.filteredX, 1e-5);  // 5 / (1 + 0.2 + 0.04 + ...)
  EXPECT_EQ(0.0f, mouse.filteredY);
  mouse.smoothMotion(mouse.filteredX, mouse.filteredY);
  EXPECT_NEAR(2.0, mouse.filteredX, 1e-5);
  EXPECT_EQ(0.0f, mouse.filteredY);
}

TEST(MotionFilter, RepeatedMotionApproachesItsValue) {
  MouseInput mouse;
  const double expected[] = {2.0, 4.4, 4.88};
  for (double value : expected) {
    TestAccess::applyRawMotion(mouse, 5, -3);
    EXPECT_NEAR(value, mouse.deltaX, 1e-5);
    EXPECT_NEAR(-value * 3 / 5, mouse.deltaY, 1e-5);
  }
  for (int i = 0; i < 7; ++i) {
    TestAccess::applyRawMotion(mouse, 5, -3);
  }
  // Ten equal samples in the history: the filter gives the sample back up to the last place.
  EXPECT_FLOAT_EQ(5.0f, mouse.smoothingBufferX[0]);
  EXPECT_FLOAT_EQ(5.0f, mouse.smoothingBufferX[1]);
  EXPECT_FLOAT_EQ(5.0f, mouse.deltaX);
  EXPECT_FLOAT_EQ(-3.0f, mouse.deltaY);
}

TEST(MotionFilter, HistoryHoldsRawSamplesNewestFirst) {
  MouseInput mouse;
  mouse.filterMotion(1.0f, 2.0f);
  mouse.filterMotion(3.0f, 4.0f);
  EXPECT_EQ(3.0f, mouse.motionHistory[0][0]);
  EXPECT_EQ(4.0f, mouse.motionHistory[0][1]);
  EXPECT_EQ(1.0f, mouse.motionHistory[1][0]);
  EXPECT_EQ(2.0f, mouse.motionHistory[1][1]);
  EXPECT_EQ(0.0f, mouse.motionHistory[2][0]);
}

TEST(MotionFilter, HistorySizeOneReturnsTheInput) {
  MouseInput mouse;
  mouse.historySize = 1;
  for (float x : {7.25f, -1.0f, 1e6f, 0.1f}) {
    mouse.filterMotion(x, -x);
    EXPECT_EQ(x, mouse.filteredX);
    EXPECT_EQ(-x, mouse.filteredY);
  }
}

TEST(MotionFilter, EntriesBeyondTheHistorySizeAreNeitherMovedNorRead) {
  MouseInput mouse;
  mouse.historySize = 3;
  mouse.weightModifier = 1.0f;
  mouse.motionHistory[3][0] = 90.0f;
  mouse.motionHistory[9][1] = 90.0f;
  mouse.filterMotion(3.0f, 6.0f);
  EXPECT_EQ(1.0f, mouse.filteredX);  // (3 + 0 + 0) / 3
  EXPECT_EQ(2.0f, mouse.filteredY);
  mouse.filterMotion(6.0f, 3.0f);
  mouse.filterMotion(9.0f, 0.0f);
  mouse.filterMotion(12.0f, 0.0f);   // 3 falls out
  EXPECT_EQ(9.0f, mouse.filteredX);  // (12 + 9 + 6) / 3
  EXPECT_EQ(1.0f, mouse.filteredY);
  EXPECT_EQ(90.0f, mouse.motionHistory[3][0]);
  EXPECT_EQ(90.0f, mouse.motionHistory[9][1]);
}

TEST(MotionFilter, WeightModifierZeroKeepsOnlyTheNewestSample) {
  MouseInput mouse;
  mouse.weightModifier = 0.0f;
  mouse.filterMotion(100.0f, 100.0f);
  mouse.filterMotion(-2.5f, 8.0f);
  EXPECT_EQ(-2.5f, mouse.filteredX);
  EXPECT_EQ(8.0f, mouse.filteredY);
}

TEST(MotionFilter, WeightModifierOneIsThePlainMeanZerosIncluded) {
  MouseInput mouse;
  mouse.weightModifier = 1.0f;
  mouse.historySize = 4;
  mouse.filterMotion(8.0f, 4.0f);
  EXPECT_EQ(2.0f, mouse.filteredX);
  EXPECT_EQ(1.0f, mouse.filteredY);
  mouse.filterMotion(4.0f, 0.0f);
  EXPECT_EQ(3.0f, mouse.filteredX);
  EXPECT_EQ(1.0f, mouse.filteredY);
}

TEST(MotionFilter, HistorySizeOutsideOneToTenIsKeptInside) {
  // The field is public; a size beyond the ten stored pairs must not reach past them.
  MouseInput tooLarge;
  MouseInput ten;
  tooLarge.historySize = 1000;
  tooLarge.weightModifier = ten.weightModifier = 1.0f;
  for (int i = 1; i <= 12; ++i) {
    tooLarge.filterMotion(static_cast<float>(i), 0.0f);
    ten.filterMotion(static_cast<float>(i), 0.0f);
    EXPECT_EQ(ten.filteredX, tooLarge.filteredX) << i;
  }
  EXPECT_EQ(1000, tooLarge.historySize);

  MouseInput none;
  none.historySize = 0;
  none.filterMotion(4.0f, -4.0f);
  EXPECT_EQ(4.0f, none.filteredX);  // as a size of 1: no division by a zero weight sum
  EXPECT_EQ(-4.0f, none.filteredY);
}

// The fields are public, so an application can write any modifier past configure: finite motion
// still gives finite deltas, and a sane setting afterwards filters as before.
TEST(MotionFilter, FiniteMotionGivesFiniteDeltasWhateverTheModifierField) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const float modifiers[] = {-1.0f,     -1e30f,     1e30f,
                             kInfinity, -kInfinity, std::numeric_limits<float>::quiet_NaN(),
                             3.0f,      -0.5f};
  for (float modifier : modifiers) {
    for (std::int32_t size = 1; size <= MouseInput::kHistoryLength; ++size) {
      SCOPED_TRACE(testing::Message() << "modifier " << modifier << ", history " << size);
      MouseInput mouse;
      mouse.weightModifier = modifier;
      mouse.historySize = size;
      for (std::int32_t motion : {5, 0, -7, 120, 0, 0, 3, -3, 1, 2, 2, 9}) {
        TestAccess::applyRawMotion(mouse, motion, -motion);
        ASSERT_TRUE(std::isfinite(mouse.deltaX)) << mouse.deltaX;
        ASSERT_TRUE(std::isfinite(mouse.deltaY)) << mouse.deltaY;
      }
      // Eleven equal samples under the default modifier: filter and smoothing give it back.
      mouse.weightModifier = 0.2f;
      for (int i = 0; i <= MouseInput::kHistoryLength; ++i) {
        TestAccess::applyRawMotion(mouse, 4, -4);
      }
      EXPECT_FLOAT_EQ(4.0f, mouse.deltaX);
      EXPECT_FLOAT_EQ(-4.0f, mouse.deltaY);
    }
  }
}

// Weights of 1, -1, 1, -1 sum to 0 over an even count: no mean, so the newest sample stands.
TEST(MotionFilter, WeightsSummingToZeroGiveTheNewestSample) {
  MouseInput mouse;
  mouse.weightModifier = -1.0f;
  mouse.historySize = 2;
  mouse.filterMotion(6.0f, -2.0f);
  EXPECT_EQ(6.0f, mouse.filteredX);
  EXPECT_EQ(-2.0f, mouse.filteredY);
  // An odd count sums to 1: the alternating sum itself, 3 - 6 + 0.
  mouse.historySize = 3;
  mouse.filterMotion(3.0f, 1.0f);
  EXPECT_EQ(-3.0f, mouse.filteredX);
  EXPECT_EQ(3.0f, mouse.filteredY);
}

// Only a weight sum of exactly 0 has no mean: a negative one (a modifier written straight into the
// field, below -1) divides like any other.
TEST(MotionFilter, WeightedMeanWhateverTheSignOfTheWeightSum) {
  const struct {
    float modifier;
    std::int32_t historySize;
    float expectedX;  // after samples 2 then 6: history 6, 2, 0, ...
  } cases[] = {
      {-1.5f, 2, (6.0f - 1.5f * 2.0f) / (1.0f - 1.5f)},
      {-1.5f, 3, (6.0f - 1.5f * 2.0f) / (1.0f - 1.5f + 2.25f)},
      {-1.0f, 2, 6.0f},  // weights 1 and -1: no mean, the newest sample
      {-1.0f, 3, 6.0f - 2.0f},
      {-3.0f, 2, (6.0f - 3.0f * 2.0f) / (1.0f - 3.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "modifier " << c.modifier << ", history " << c.historySize);
    MouseInput mouse;
    mouse.weightModifier = c.modifier;
    mouse.historySize = c.historySize;
    mouse.filterMotion(2.0f, 0.0f);
    mouse.filterMotion(6.0f, 0.0f);
    EXPECT_FLOAT_EQ(c.expectedX, mouse.filteredX);
  }
}

TEST(MotionSmoothing, MeanOfThisAndThePreviousValue) {
  MouseInput mouse;
  TestAccess::resetMotionState(mouse);
  mouse.smoothMotion(3.0f, -2.0f);
  EXPECT_EQ(1.5f, mouse.filteredX);
  EXPECT_EQ(-1.0f, mouse.filteredY);
  EXPECT_EQ(1, mouse.smoothingIndex);
  mouse.smoothMotion(-3.0f, 2.0f);
  EXPECT_EQ(0.0f, mouse.filteredX);
  EXPECT_EQ(0.0f, mouse.filteredY);
  EXPECT_EQ(0, mouse.smoothingIndex);
  mouse.smoothMotion(5.0f, 4.0f);
  EXPECT_EQ(1.0f, mouse.filteredX);  // (5 + -3) / 2
  EXPECT_EQ(3.0f, mouse.filteredY);
}

TEST(MotionFilter, RawMotionPassesUnchangedWhenFilteringIsOff) {
  MouseInput mouse;
  mouse.filteringEnabled = false;
  TestAccess::applyRawMotion(mouse, 5, -7);
  EXPECT_EQ(5.0f, mouse.deltaX);
  EXPECT_EQ(-7.0f, mouse.deltaY);
  EXPECT_EQ(0.0f, mouse.motionHistory[0][0]);
  EXPECT_EQ(0, mouse.smoothingIndex);
}

}  // namespace
}  // namespace velmora
