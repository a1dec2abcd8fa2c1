// The mouse's reset on acquisition, cursor words, wheel arithmetic, button-buffer exchange and the
// motion summed per step.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "input/MouseInput.h"
#include "support/TestAccess.h"

namespace velmora {
namespace {

// The packing of the platform's MAKELPARAM / MAKEWPARAM.
std::uintptr_t words(std::uint16_t low, std::uint16_t high) {
  // Both words are widened before the shift because a std::uint16_t promotes to int, where a high
  // word of 0x8000 or more would run into the sign bit. words(0x0008, 120) gives 0x00780008.
  return static_cast<std::uintptr_t>(low) | (static_cast<std::uintptr_t>(high) << 16);
}

// A negative amount wraps modulo 65536: -120 becomes 0xFF88, which is -120 again once the word is
// read as signed 16 bits.
std::uint16_t wheelWord(int units) { return static_cast<std::uint16_t>(units); }

TEST(MouseState, ResetClearsTheMotionAndButtonsOnly) {
  MouseInput mouse;
  mouse.historySize = 4;
  mouse.weightModifier = 0.5f;
  TestAccess::applyRawMotion(mouse, 9, 9);
  TestAccess::applyRawMotion(mouse, 3, 1);
  // After this single exchange buttonBuffer2 is the current buffer, so the pointer checks below
  // hold only if the reset also puts the two pointers back in their starting order.
  TestAccess::exchangeButtonBuffers(mouse);
  // One byte is set in each buffer, since clearing only the current one would leave a button down
  // in the previous snapshot.
  mouse.currentButtons[0] = mouse.previousButtons[2] = 1;
  mouse.cursorX = 11;
  mouse.cursorY = -12;
  mouse.wheelTotal = 240;
  mouse.previousWheelTotal = 120;
  mouse.wheelDelta = 1.0f;
  const float deltaX = mouse.deltaX;
  const float deltaY = mouse.deltaY;

  TestAccess::resetMotionState(mouse);
  EXPECT_EQ(0.0f, mouse.filteredX);
  EXPECT_EQ(0.0f, mouse.filteredY);
  for (const auto& pair : mouse.motionHistory) {
    EXPECT_EQ(0.0f, pair[0]);
    EXPECT_EQ(0.0f, pair[1]);
  }
  EXPECT_EQ(0.0f, mouse.smoothingBufferX[0] + mouse.smoothingBufferX[1]);
  EXPECT_EQ(0.0f, mouse.smoothingBufferY[0]);
  EXPECT_EQ(0.0f, mouse.smoothingBufferY[1]);
  EXPECT_EQ(0, mouse.smoothingIndex);
  EXPECT_EQ(mouse.buttonBuffer1, mouse.currentButtons);
  EXPECT_EQ(mouse.buttonBuffer2, mouse.previousButtons);
  for (int i = 0; i < MouseInput::kButtonCount; ++i) {
    EXPECT_EQ(0, mouse.buttonBuffer1[i]);
    EXPECT_EQ(0, mouse.buttonBuffer2[i]);
  }
  // Settings, cursor, wheel and the last motion stay.
  EXPECT_EQ(4, mouse.historySize);
  EXPECT_EQ(0.5f, mouse.weightModifier);
  EXPECT_EQ(11, mouse.cursorX);
  EXPECT_EQ(-12, mouse.cursorY);
  EXPECT_EQ(240, mouse.wheelTotal);
  EXPECT_EQ(120, mouse.previousWheelTotal);
  EXPECT_EQ(1.0f, mouse.wheelDelta);
  EXPECT_EQ(deltaX, mouse.deltaX);
  EXPECT_EQ(deltaY, mouse.deltaY);
}

TEST(MouseState, CursorWordsAreSigned16Bit) {
  struct Case {
    std::uint16_t low, high;
    std::int32_t x, y;
  };
  // Each word is sign-extended on its own: 0xFFF6 is 65526 - 65536 = -10. The rows with -1 in one
  // word only would show a sign spilling into the other coordinate.
  const Case cases[] = {{3, 5, 3, 5},
                        {0xFFFF, 0, -1, 0},
                        {0, 0xFFFF, 0, -1},
                        {0x7FFF, 0x8000, 32767, -32768},
                        {0xFFF6, 0xFFEC, -10, -20}};
  for (const Case& c : cases) {
    MouseInput mouse;
    TestAccess::trackCursor(mouse, static_cast<std::intptr_t>(words(c.low, c.high)));
    EXPECT_EQ(c.x, mouse.cursorX) << c.low;
    EXPECT_EQ(c.y, mouse.cursorY) << c.high;
  }
}

TEST(MouseState, WheelDeltaIsTheMovementBetweenSnapshotsInNotches) {
  MouseInput mouse;
  struct Step {
    int amounts[2];  // wheel messages before the snapshot, 0 for none
    float notches;
  };
  // The expected value is the step's sum over 120: 240 - 30 = 210 gives 1.75, and -120 + 120 gives
  // 0 although two messages came. These quotients are exact in binary, so EXPECT_EQ can compare
  // them.
  const Step steps[] = {{{120, 120}, 2.0f}, {{0, 0}, 0.0f},      {{60, 0}, 0.5f},
                        {{-120, 0}, -1.0f}, {{-120, 120}, 0.0f}, {{240, -30}, 1.75f}};
  // The total runs on across the snapshots: 240, 240, 300, 180, 180, 390. A snapshot has to bring
  // previousWheelTotal level with it, or the next step would count the same movement again.
  int total = 0;
  for (const Step& s : steps) {
    for (int amount : s.amounts) {
      if (amount != 0) {
        TestAccess::accumulateWheel(mouse,
                                    words(0x0008, wheelWord(amount)));  // low word: a key flag
        total += amount;
      }
    }
    TestAccess::updateWheelDelta(mouse);
    EXPECT_EQ(s.notches, mouse.wheelDelta);
    EXPECT_EQ(total, mouse.wheelTotal);
    EXPECT_EQ(total, mouse.previousWheelTotal);
  }
}

// The exchange changes which buffer each pointer names: the 1 written through currentButtons stays
// in buttonBuffer1 and is then read through previousButtons.
TEST(MouseState, ButtonExchangeSwapsTheBuffers) {
  MouseInput mouse;
  EXPECT_EQ(mouse.buttonBuffer1, mouse.currentButtons);
  mouse.currentButtons[1] = 1;
  TestAccess::exchangeButtonBuffers(mouse);
  EXPECT_EQ(mouse.buttonBuffer2, mouse.currentButtons);
  EXPECT_EQ(mouse.buttonBuffer1, mouse.previousButtons);
  EXPECT_EQ(1, mouse.previousButtons[1]);
}

// The raw records that arrive between two snapshots, and the motion the second one reports.
struct MotionStep {
  std::vector<std::pair<std::int32_t, std::int32_t>> records;
  std::int32_t motionX, motionY;
};

// One mouse runs through all the steps, so motion that a snapshot failed to consume would be added
// to the next step's sum and fail there.
void expectStepMotion(MouseInput& mouse, const std::vector<MotionStep>& steps, const char* label) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    for (const auto& [x, y] : steps[i].records) {
      TestAccess::applyRawMotion(mouse, x, y);
    }
    TestAccess::takeStepMotion(mouse);
    EXPECT_EQ(steps[i].motionX, mouse.motionX) << label << ", step " << i;
    EXPECT_EQ(steps[i].motionY, mouse.motionY) << label << ", step " << i;
  }
}

TEST(MouseState, StepMotionIsTheUnfilteredSumOfTheRecordsSinceTheLastSnapshot) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // In the first step 5 + 3 - 1 = 7 and 0 - 2 + 7 = 5. The step of eleven records is longer than
  // the ten-entry motion history, so a sum over that history would fall short. In the last step
  // kMax + 1 wraps to kMin and kMin - 1 to kMax.
  const std::vector<MotionStep> steps = {
      {{{5, 0}, {3, -2}, {-1, 7}}, 7, 5},
      {{}, 0, 0},
      {{{-4, -4}}, -4, -4},
      {{{2, 1}, {-2, -1}}, 0, 0},
      {{}, 0, 0},
      {{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
       11,
       11},
      {{{kMax, kMin}, {1, -1}}, kMin, kMax},  // wraps, as the platform's own counters do
  };
  for (const bool filtering : {true, false}) {
    MouseInput mouse;
    mouse.filteringEnabled = filtering;
    expectStepMotion(mouse, steps, filtering ? "filtered" : "unfiltered");
  }
}

TEST(MouseState, StepMotionIsZeroWhileDeltaKeepsTheLastSample) {
  MouseInput mouse;
  mouse.filteringEnabled = false;
  TestAccess::applyRawMotion(mouse, 6, -3);
  TestAccess::takeStepMotion(mouse);
  TestAccess::takeStepMotion(mouse);
  EXPECT_EQ(0, mouse.motionX);
  EXPECT_EQ(0, mouse.motionY);
  EXPECT_EQ(6.0f, mouse.deltaX);
  EXPECT_EQ(-3.0f, mouse.deltaY);
}

TEST(MouseState, ResetClearsTheStepMotionAndWhatWasNotYetSnapped) {
  MouseInput mouse;
  TestAccess::applyRawMotion(mouse, 9, 4);
  TestAccess::takeStepMotion(mouse);
  TestAccess::applyRawMotion(mouse, 20, -20);  // arrives before the reset: dropped with it

  TestAccess::resetMotionState(mouse);
  EXPECT_EQ(0, mouse.motionX);
  EXPECT_EQ(0, mouse.motionY);
  // If the reset left the pending 20, -20 in place, this step would report 17, -18.
  TestAccess::applyRawMotion(mouse, -3, 2);
  TestAccess::takeStepMotion(mouse);
  EXPECT_EQ(-3, mouse.motionX);
  EXPECT_EQ(2, mouse.motionY);
}

TEST(MouseState, AbsoluteCoordinatesScaleToPixels) {
  struct Case {
    std::int32_t coordinate;
    std::int32_t origin;
    std::int32_t extent;
    std::int32_t pixel;
  };
  // The rows agree with origin + coordinate * (extent - 1) / 65535, rounded to nearest: 18 * 1919
  // / 65535 is about 0.527 and gives 1, while 17 gives about 0.498 and so 0. Coordinates outside 0
  // to 65535 are held to that range, and an extent of 1 or less gives the origin.
  const Case cases[] = {
      {0, 0, 1920, 0},
      {65535, 0, 1920, 1919},
      {32768, 0, 1920, 960},
      {18, 0, 1920, 1},
      {17, 0, 1920, 0},
      {0, -1280, 3200, -1280},
      {65535, -1280, 3200, 1919},
      {-5, 0, 1920, 0},
      {70000, 0, 1920, 1919},
      {65535, 0, 1, 0},
      {65535, 7, 0, 7},
      {65535, 0, -4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pixel, TestAccess::absoluteToPixel(c.coordinate, c.origin, c.extent))
        << c.coordinate << " over " << c.extent << " from " << c.origin;
  }
}

TEST(MouseState, AbsoluteReportsMoveByTheDifferenceOfSuccessivePositions) {
  // Each report: absolute or relative, the values, whether motion counts; then the step motion
  // expected after it.
  struct Report {
    bool absolute;
    std::int32_t x;
    std::int32_t y;
    bool counts;
    std::int32_t motionX;
    std::int32_t motionY;
  };
  // No snapshot is taken between the reports, so the expected motion is a running sum: 10, then 10
  // - 20 = -10, then -10 + 3 = -7, and at the end -7 + 1 = -6.
  const std::vector<Report> reports = {
      {true, 500, 400, true, 0, 0},    // the first absolute report: no motion
      {true, 510, 395, true, 10, -5},  // the difference
      {true, 510, 395, true, 10, -5},  // the same place: no more
      {true, 490, 405, true, -10, 5},  // back again
      {false, 3, 4, true, -7, 9},      // a relative report counts as it is
      {true, 900, 100, true, -7, 9},   // after relative ones: starts afresh
      {true, 905, 101, false, -7, 9},  // not counting: position kept, no motion
      {true, 906, 103, true, -6, 11},  // from the kept position
  };
  MouseInput mouse;
  mouse.filteringEnabled = false;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const Report& r = reports[i];
    if (r.absolute) {
      TestAccess::applyAbsolutePosition(mouse, r.x, r.y, r.counts);
    } else {
      // A relative report has to drop the kept position first. Otherwise the later jump from 490,
      // 405 to 900, 100 would count as a motion of 410, -305.
      TestAccess::forgetAbsolutePosition(mouse);
      TestAccess::applyRawMotion(mouse, r.x, r.y);
    }
    EXPECT_EQ(r.motionX, TestAccess::unsnappedMotionX(mouse)) << "report " << i;
    EXPECT_EQ(r.motionY, TestAccess::unsnappedMotionY(mouse)) << "report " << i;
  }
  EXPECT_EQ(1.0f, mouse.deltaX);
  EXPECT_EQ(2.0f, mouse.deltaY);

  // Acquisition starts afresh too.
  TestAccess::resetMotionState(mouse);
  // Had the reset kept 906, 103, this report would count as a move of -896 in x. It only sets the
  // starting position, and 12 - 10 then gives the 2 below.
  TestAccess::applyAbsolutePosition(mouse, 10, 10);
  EXPECT_EQ(0, TestAccess::unsnappedMotionX(mouse));
  TestAccess::applyAbsolutePosition(mouse, 12, 10);
  EXPECT_EQ(2, TestAccess::unsnappedMotionX(mouse));
}

}  // namespace
}  // namespace velmora
