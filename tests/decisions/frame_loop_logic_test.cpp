// The frame loop's pass decision and fixed-step arithmetic, driven without a window.
#include <gtest/gtest.h>

#include "loop/FrameLoopLogic.h"

namespace velmora {
namespace {

TEST(FrameLoopLogic, ConstantsAreSixtiethAndFourSteps) {
  EXPECT_EQ(1.0f / 60.0f, fixedTimeStep);
  EXPECT_EQ(0.06666667f, fixedTimeStep * maxStepsPerFrame);
}

struct StepCase {
  float elapsed;
  float accumulator;
  int steps;
  float remaining;
};

class ConsumeFixedSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ConsumeFixedSteps, StepsAndCarry) {
  const StepCase& c = GetParam();
  const FixedSteps result = consumeFixedSteps(c.elapsed, c.accumulator);
  EXPECT_EQ(c.steps, result.steps);
  EXPECT_NEAR(c.remaining, result.remaining, 1e-9f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsumeFixedSteps,
    testing::Values(StepCase{0.02f, 0.0f, 1, 0.003333332f},
                    // Exactly one step's worth waits: the comparison is strict.
                    StepCase{fixedTimeStep, 0.0f, 0, fixedTimeStep},
                    StepCase{0.001f, fixedTimeStep, 1, 0.001f},
                    // Clamped to four steps; the rest of the time is lost.
                    StepCase{0.1f, 0.0f, 4, 3.7e-9f}, StepCase{1.0f, 0.0f, 4, 3.7e-9f},
                    StepCase{1.0f, fixedTimeStep, 4, 3.7e-9f}, StepCase{0.0f, 0.0f, 0, 0.0f},
                    StepCase{0.01f, 0.01f, 1, 0.003333332f},
                    StepCase{0.05f, 0.0f, 2, 0.016666664f}));

TEST(FrameLoopLogic, ExactClampedRemainder) {
  // Four rounded subtractions from the rounded clamp: a positive crumb, not zero.
  const FixedSteps result = consumeFixedSteps(1.0f, 0.0f);
  float expected = fixedTimeStep * maxStepsPerFrame;
  for (int i = 0; i < 4; ++i) {
    expected = expected - fixedTimeStep;
  }
  EXPECT_EQ(expected, result.remaining);
  EXPECT_GT(result.remaining, 0.0f);
}

TEST(FrameLoopLogic, CarryStaysWithinOneStepOverManyPasses) {
  float accumulator = 0.0f;
  for (int pass = 0; pass < 2000; ++pass) {
    const float elapsed = 0.0005f * static_cast<float>(pass % 170);  // 0 to 0.0845 s
    const float frame = elapsed + accumulator;
    const FixedSteps result = consumeFixedSteps(elapsed, accumulator);
    ASSERT_GE(result.steps, 0);
    ASSERT_LE(result.steps, 4);
    ASSERT_GE(result.remaining, 0.0f) << "pass " << pass;
    ASSERT_LE(result.remaining, fixedTimeStep) << "pass " << pass;
    if (frame <= fixedTimeStep * maxStepsPerFrame) {
      // Nothing is lost below the clamp: the steps and the carry add up to the frame.
      ASSERT_NEAR(frame, result.steps * fixedTimeStep + result.remaining, 1e-6f) << "pass " << pass;
    }
    accumulator = result.remaining;
  }
}

TEST(FrameLoopLogic, FramePassRunsOnlyForAWindowThatShowsAndInWaitModeOnlyOnAnEvent) {
  const struct {
    bool active, minimised, renderWhileInactive, waitForEvents, eventArrived;
    FramePass expected;
  } cases[] = {
      // The default: run while active and not minimised, events or not.
      {true, false, false, false, false, FramePass::kRun},
      {true, false, false, false, true, FramePass::kRun},
      {false, false, false, false, true, FramePass::kWait},
      {true, true, false, false, true, FramePass::kWait},
      // Wait mode: only with an event.
      {true, false, false, true, false, FramePass::kWait},
      {true, false, false, true, true, FramePass::kRun},
      {false, false, false, true, true, FramePass::kWait},
      {true, true, false, true, true, FramePass::kWait},
      // Rendering while inactive: the inactive window runs, a minimised one never.
      {false, false, true, false, false, FramePass::kRun},
      {false, true, true, false, true, FramePass::kWait},
      {false, false, true, true, false, FramePass::kWait},
      {false, false, true, true, true, FramePass::kRun},
  };
  for (const auto& c : cases) {
    FramePassState state;
    state.active = c.active;
    state.minimised = c.minimised;
    state.renderWhileInactive = c.renderWhileInactive;
    state.waitForEvents = c.waitForEvents;
    state.eventArrived = c.eventArrived;
    EXPECT_EQ(c.expected, framePassFor(state))
        << "active " << c.active << ", minimised " << c.minimised << ", while inactive "
        << c.renderWhileInactive << ", wait " << c.waitForEvents << ", event " << c.eventArrived;
  }
}

// While the platform owes the window its foreground answer, every pass that would wait waits with
// a limit and asks again; the passes that run are the same.
TEST(FrameLoopLogic, AnOwedForegroundAnswerTurnsEveryWaitIntoALimitedOne) {
  const struct {
    const char* name;
    bool active, minimised, renderWhileInactive, waitForEvents, eventArrived;
    FramePass expected;
  } cases[] = {
      {"deactivated with no answer", false, false, false, false, false, FramePass::kWaitOrAsk},
      {"deactivated, a message came", false, false, false, false, true, FramePass::kWaitOrAsk},
      {"activated with no answer", true, false, false, false, false, FramePass::kRun},
      {"minimised", true, true, false, false, true, FramePass::kWaitOrAsk},
      {"wait mode, no event", true, false, false, true, false, FramePass::kWaitOrAsk},
      {"wait mode, an event", true, false, false, true, true, FramePass::kRun},
      {"rendering while inactive", false, false, true, false, false, FramePass::kRun},
      {"rendering while inactive, minimised", false, true, true, false, false,
       FramePass::kWaitOrAsk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramePassState state;
    state.active = c.active;
    state.minimised = c.minimised;
    state.renderWhileInactive = c.renderWhileInactive;
    state.waitForEvents = c.waitForEvents;
    state.eventArrived = c.eventArrived;
    state.foregroundAnswerOwed = true;
    EXPECT_EQ(c.expected, framePassFor(state));
    // Once answered, the same pass waits as before: for the next message alone.
    state.foregroundAnswerOwed = false;
    EXPECT_EQ(c.expected == FramePass::kWaitOrAsk ? FramePass::kWait : c.expected,
              framePassFor(state));
  }
}

TEST(FrameLoopLogic, TheForegroundIsAskedWhileOwedAndWhenAMessageWakesAnInactiveWindow) {
  const struct {
    bool owed, active, messageArrived, due;
  } cases[] = {
      {true, true, false, true},    {true, false, false, true}, {false, false, true, true},
      {false, false, false, false}, {false, true, true, false}, {false, true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.due, foregroundCheckDue(c.owed, c.active, c.messageArrived))
        << "owed " << c.owed << ", active " << c.active << ", message " << c.messageArrived;
  }
}

TEST(FrameLoopLogic, ForegroundWaitsStartShortAndDoubleUpToHalfASecond) {
  const struct {
    std::uint32_t previous, next;
  } cases[] = {
      {0, 10},    {1, 10},    {9, 10},    {10, 20},   {20, 40},   {40, 80},           {80, 160},
      {160, 320}, {249, 498}, {250, 500}, {320, 500}, {500, 500}, {0xFFFFFFFFu, 500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.next, nextForegroundWaitMilliseconds(c.previous)) << "after " << c.previous;
  }
  // From the first wait on, the limits reach the longest in a few steps and stay there.
  std::uint32_t wait = 0;
  int waits = 0;
  while (wait < kLongestForegroundWaitMilliseconds && waits < 100) {
    wait = nextForegroundWaitMilliseconds(wait);
    ++waits;
  }
  EXPECT_EQ(kLongestForegroundWaitMilliseconds, wait);
  EXPECT_EQ(7, waits);
}

TEST(FrameLoopLogic, MinimisedCheckOnlyForAWindowThatCouldShowWithAnEmptyClient) {
  EXPECT_TRUE(mayNeedMinimisedCheck(true, false, 0, 0));
  EXPECT_TRUE(mayNeedMinimisedCheck(true, false, 0, 540));
  EXPECT_TRUE(mayNeedMinimisedCheck(true, false, 960, 0));
  EXPECT_FALSE(mayNeedMinimisedCheck(true, false, 960, 540));
  // An inactive window is not asked, as before; one that renders while inactive is.
  EXPECT_FALSE(mayNeedMinimisedCheck(false, false, 0, 0));
  EXPECT_TRUE(mayNeedMinimisedCheck(false, true, 0, 0));
  EXPECT_FALSE(mayNeedMinimisedCheck(false, true, 960, 540));
}

TEST(FrameLoopLogic, MinimisedAskedAgainAfterAnySizeMessageAndWhileMinimised) {
  const struct {
    bool active, renderWhileInactive;
    std::int32_t width, height;
    bool sizeMessage, minimisedWhenAsked, expected;
  } cases[] = {
      // A shown window of nonempty client with nothing new: not asked.
      {true, false, 960, 540, false, false, false},
      // Any size message, a restore of 800 x 600 another program forged included: asked once.
      {true, false, 800, 600, true, false, true},
      {false, true, 800, 600, true, false, true},
      // The last answer was yes: asked on every pass until the platform says no.
      {true, false, 800, 600, false, true, true},
      // An empty client as before.
      {true, false, 0, 0, false, false, true},
      // A window that cannot show waits anyway: not asked, whatever came.
      {false, false, 800, 600, true, true, false},
      {false, false, 0, 0, true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, needsMinimisedCheck(c.active, c.renderWhileInactive, c.width, c.height,
                                              c.sizeMessage, c.minimisedWhenAsked))
        << c.active << c.renderWhileInactive << " " << c.width << "x" << c.height << " "
        << c.sizeMessage << c.minimisedWhenAsked;
  }
}

TEST(FrameLoopLogic, ThePlatformsUpkeepWakesNoFrame) {
  // WM_NCHITTEST and the platform's system timer do not; the program's own messages do.
  EXPECT_FALSE(wakesFrame(0x0084));
  EXPECT_FALSE(wakesFrame(0x0118));
  for (std::uint32_t message :
       {0x0000u, 0x0113u, 0x0100u, 0x0200u, 0x0020u, 0x0005u, 0x0085u, 0x0117u, 0x0119u, 0x0400u}) {
    EXPECT_TRUE(wakesFrame(message)) << std::hex << message;
  }
}

TEST(FrameLoopLogic, WaitModeFramesTakeAtLeastOneStep) {
  const struct {
    float elapsed, accumulator;
    int steps;
    float remaining;
  } cases[] = {
      // Nothing due: one step taken early, the accumulator used up.
      {0.001f, 0.0f, 1, 0.0f},
      {0.0f, 0.0f, 1, 0.0f},
      {0.005f, 0.01f, 1, 0.0f},
      // Steps due: the rule's own answer.
      {0.02f, 0.0f, 1, 0.02f - fixedTimeStep},
      {0.05f, 0.0f, 2, 0.05f - fixedTimeStep - fixedTimeStep},
      {10.0f, 0.0f, 4, 0.0f},
  };
  for (const auto& c : cases) {
    const FixedSteps result = consumeFixedStepsAtLeastOne(c.elapsed, c.accumulator);
    const FixedSteps plain = consumeFixedSteps(c.elapsed, c.accumulator);
    EXPECT_EQ(c.steps, result.steps) << c.elapsed << " + " << c.accumulator;
    EXPECT_NEAR(c.remaining, result.remaining, 1e-7f) << c.elapsed << " + " << c.accumulator;
    if (plain.steps > 0) {
      EXPECT_EQ(plain.steps, result.steps);
      EXPECT_EQ(plain.remaining, result.remaining);
    }
  }
}

TEST(FrameLoopLogic, StepInputIsTheMeanOrTheRealInterval) {
  EXPECT_EQ(0.016f, stepInputSeconds(false, 0.016f, 0.5f));
  EXPECT_EQ(0.5f, stepInputSeconds(true, 0.016f, 0.5f));
  EXPECT_EQ(0.0f, stepInputSeconds(true, 0.016f, 0.0f));
  // A counter that went backwards gives no time; the mean is passed on as it is.
  EXPECT_EQ(0.0f, stepInputSeconds(true, 0.016f, -0.25f));
  EXPECT_EQ(-0.25f, stepInputSeconds(false, -0.25f, 0.016f));
}

}  // namespace
}  // namespace velmora
