// The averaged high-resolution frame timer that drives the fixed update steps.
#pragma once

#include <cstdint>

namespace velmora {

// Returns, in seconds, the mean of the last (at most 50) accepted intervals between calls, the one
// since the previous call included when it was accepted. An interval 1 s or more away from the mean
// (the first frame after a pause, a debugger stop) is discarded, and the call returns the previous
// mean. The first call of the process measures only a few microseconds.
//
// The frame loop calls it once per active frame, GUI thread only. Applications should not call it:
// every call ends an interval in the one shared history, so an extra call splits a frame in two and
// the loop then runs fewer update steps than real time asks for. Time frames with the application's
// frame clock instead (GL3Application::frameSeconds and elapsedSeconds).
// Thread: run()'s only. Failure: while the platform grants no usable counter frequency, the call
// measures nothing and returns the previous mean (0 before any), and the next call asks again.
float frameElapsedSeconds();

// The counter value the latest frameElapsedSeconds call read, and the counter's ticks per second;
// both 0 before the first call. It reads the timer's state, not the counter, so the frame loop's
// clock (GL3Application::frameSeconds, elapsedSeconds) costs no second read per frame.
struct FrameTimerReading {
  std::int64_t counter = 0;
  std::int64_t frequency = 0;
};
// Thread: run()'s only. Never fails.
FrameTimerReading latestFrameTimerReading();

}  // namespace velmora
