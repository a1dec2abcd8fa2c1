/*
 * Decides, from arguments alone, what one pass of the frame loop does; nothing is stored here, so
 * the caller carries the accumulator, the last wait and the last minimised answer between passes.
 * Drained messages are filtered first, the foreground and minimised checks follow, and
 * framePassFor turns the results into run or wait. A running pass converts its time into fixed
 * steps, a waiting one gets its time limit here.
 */
#include "loop/FrameLoopLogic.h"

#include <cmath>

namespace velmora {

FixedSteps consumeFixedSteps(float elapsedSeconds, float accumulator) {
  float frame = elapsedSeconds + accumulator;
  const float limit = fixedTimeStep * maxStepsPerFrame;
  if (limit < frame) {
    frame = limit;
  }
  FixedSteps result;
  // Subtracting one step at a time keeps the single-precision rounding: a frame cut to the limit
  // gives four steps with almost nothing left, where exact arithmetic would stop at three with a
  // whole step left.
  while (fixedTimeStep < frame) {
    frame = frame - fixedTimeStep;
    ++result.steps;
  }
  result.remaining = frame;
  return result;
}

FixedSteps consumeFixedStepsAtLeastOne(float elapsedSeconds, float accumulator) {
  FixedSteps result = consumeFixedSteps(elapsedSeconds, accumulator);
  if (result.steps == 0) {
    result.steps = 1;
    result.remaining = 0.0f;
  }
  return result;
}

FramePass framePassFor(const FramePassState& state) {
  // Being minimised overrides renderWhileInactive; an owed foreground answer never forces a wait,
  // it only selects which kind.
  const bool wait = (!state.active && !state.renderWhileInactive) || state.minimised ||
                    (state.waitForEvents && !state.eventArrived);
  if (!wait) {
    return FramePass::kRun;
  }
  return state.foregroundAnswerOwed ? FramePass::kWaitOrAsk : FramePass::kWait;
}

std::uint32_t nextForegroundWaitMilliseconds(std::uint32_t previous) {
  if (previous < kFirstForegroundWaitMilliseconds) {
    return kFirstForegroundWaitMilliseconds;
  }
  // Gives 10, 20, 40, 80, 160, 320, then 500: 320 is past half the maximum, so it is not doubled
  // to 640.
  return previous >= kLongestForegroundWaitMilliseconds / 2 ? kLongestForegroundWaitMilliseconds
                                                            : previous * 2;
}

bool foregroundCheckDue(bool answerOwed, bool active, bool messageArrived) {
  return answerOwed || (!active && messageArrived);
}

bool mayNeedMinimisedCheck(bool active, bool renderWhileInactive, std::int32_t clientWidth,
                           std::int32_t clientHeight) {
  return (active || renderWhileInactive) && (clientWidth == 0 || clientHeight == 0);
}

bool needsMinimisedCheck(bool active, bool renderWhileInactive, std::int32_t clientWidth,
                         std::int32_t clientHeight, bool sizeMessageSinceAnswer,
                         bool minimisedWhenAsked) {
  return mayNeedMinimisedCheck(active, renderWhileInactive, clientWidth, clientHeight) ||
         ((active || renderWhileInactive) && (sizeMessageSinceAnswer || minimisedWhenAsked));
}

bool wakesFrame(std::uint32_t message) {
  constexpr std::uint32_t kHitTest = 0x0084;      // WM_NCHITTEST
  constexpr std::uint32_t kSystemTimer = 0x0118;  // WM_SYSTIMER, the platform's internal timer
  return message != kHitTest && message != kSystemTimer;
}

float stepInputSeconds(bool followRealTime, float meanSeconds, float realSeconds) {
  if (!followRealTime) {
    return meanSeconds;
  }
  // A counter that went backwards gives no time rather than a negative accumulator.
  return realSeconds > 0.0f ? realSeconds : 0.0f;
}

std::uint32_t waitTimeoutMilliseconds(double seconds) {
  // Negated so that NaN, which fails every comparison, lands here too.
  if (!(seconds > 0.0)) {
    return kNoTimeout;
  }
  const double milliseconds = std::ceil(seconds * 1000.0);
  // Below INFINITE, which would mean no limit.
  constexpr double kLongest = static_cast<double>(kNoTimeout - 1);
  // Tested before the cast, since converting a double beyond the integer's range is undefined;
  // infinity ends here as well.
  if (milliseconds >= kLongest) {
    return kNoTimeout - 1;
  }
  return milliseconds < 1.0 ? 1u : static_cast<std::uint32_t>(milliseconds);
}

}  // namespace velmora
