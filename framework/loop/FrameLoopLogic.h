// The frame loop's decisions: whether a pass runs a frame or waits for the next message (in wait
// mode, how long at most), and the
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
  // The platform had no answer which window is in front when last asked (a switch under way).
  bool foregroundAnswerOwed = false;
};

// kWaitOrAsk: wait for the next message, but no longer than nextForegroundWaitMilliseconds, then
// ask the platform again.
enum class FramePass { kRun, kWait, kWaitOrAsk };

// Returns whether the pass runs a frame: never for a minimised window nor for an inactive one
// (unless it renders while inactive); in wait mode only when an event arrived. A pass that waits
// while the foreground answer is owed waits with a limit: the window may come to the front with
// no message to wake it.
FramePass framePassFor(const FramePassState& state);

// The limit of the next wait while the foreground answer is owed, after a wait of `previous` ms
// (0: the first): short, as a switch takes milliseconds, then doubling up to half a second, so an
// answer that never comes (a locked session) costs next to no processor time.
std::uint32_t nextForegroundWaitMilliseconds(std::uint32_t previous);
constexpr std::uint32_t kFirstForegroundWaitMilliseconds = 10;
constexpr std::uint32_t kLongestForegroundWaitMilliseconds = 500;

// Whether the loop asks the platform which window is in front once the queue is empty: after an
// activation message, while an answer is owed, and for an inactive window whenever a message woke
// it, since the platform may give the window the foreground back without a WM_ACTIVATE.
bool foregroundCheckDue(bool answerOwed, bool active, bool messageArrived);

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

// The wait of wait mode: kNoTimeout (no limit: the loop sleeps until a message), or the
// milliseconds to wait at most, rounded up so a frame never comes early, at least 1 and below the
// platform's INFINITE. A timeout of 0 or less, or NaN, is no limit.
inline constexpr std::uint32_t kNoTimeout = 0xFFFFFFFFu;
std::uint32_t waitTimeoutMilliseconds(double seconds);

}  // namespace velmora
