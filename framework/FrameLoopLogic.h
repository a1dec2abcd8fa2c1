// The frame loop's decisions: whether a pass runs a frame or waits for the next message, and the
// fixed-step arithmetic: how many update steps a pass runs for the time that has elapsed, and what
// is carried to the next pass. Single precision throughout, rounded at each step.
#pragma once

#include <cstdint>

namespace velmora {

// The time one onUpdate stands for, and its argument: 1/60 s as a single-precision value.
constexpr float fixedTimeStep = 0.016666668f;
// One pass consumes at most this many steps' worth of time; the rest is dropped.
constexpr float maxStepsPerFrame = 4.0f;

struct FixedSteps {
  std::int32_t steps = 0;
  float remaining = 0.0f;  // the new time accumulator, 0 to fixedTimeStep inclusive
};

// Returns the steps to run for elapsedSeconds added to accumulator. A step is taken only while
// strictly more than one step's time is left, so exactly one step's worth waits for the next pass.
FixedSteps consumeFixedSteps(float elapsedSeconds, float accumulator);

// Returns the steps of a frame in wait mode: consumeFixedSteps, but never none. Such a frame runs
// for an event, often after a long wait that the frame timer's mean does not see, and its input
// must reach an onUpdate in this frame: without a step a key pressed and released while the loop
// waits would never be seen. The step taken early consumes what the accumulator held.
FixedSteps consumeFixedStepsAtLeastOne(float elapsedSeconds, float accumulator);

// What the loop knows after draining the queue.
struct FramePassState {
  bool active = false;               // the main window is the active window
  bool minimised = false;            // the window is minimised (asked only when it could show)
  bool renderWhileInactive = false;  // the application's option
  bool waitForEvents = false;        // the application's option
  bool eventArrived = false;  // a message arrived, or a redraw was asked for, since last pass
};

enum class FramePass { kRun, kWait };

// Returns whether the pass runs a frame: never for a minimised window nor for an inactive one
// (unless it renders while inactive); in wait mode only when an event arrived.
FramePass framePassFor(const FramePassState& state);

// Whether the loop must ask the platform if the window is minimised: only a window that could show
// a frame and whose client is empty in one direction (minimising sizes it to 0 x 0 first).
bool mayNeedMinimisedCheck(bool active, bool renderWhileInactive, std::int32_t clientWidth,
                           std::int32_t clientHeight);

// Whether the loop asks the platform if the window is minimised: as mayNeedMinimisedCheck, and
// also for a window that could show once any WM_SIZE came since the last answer (any program can
// send one to a minimised window), and again while the last answer was yes. A window the loop
// waits for anyway costs nothing extra; a shown one is asked once per size message.
bool needsMinimisedCheck(bool active, bool renderWhileInactive, std::int32_t clientWidth,
                         std::int32_t clientHeight, bool sizeMessageSinceAnswer,
                         bool minimisedWhenAsked);

// Whether a message of the main window counts as an event that wakes a frame in wait mode: all
// but the platform's own upkeep, its system timers (0x0118, which Wine sends while it tracks the
// pointer for a leave notice) and hit-test queries (WM_NCHITTEST), none of them meant for the
// program.
bool wakesFrame(std::uint32_t message);

// Returns the seconds the fixed steps consume this frame: the frame timer's mean, or with
// `followRealTime` the real interval since the previous frame (0 for a negative one).
float stepInputSeconds(bool followRealTime, float meanSeconds, float realSeconds);

}  // namespace velmora
