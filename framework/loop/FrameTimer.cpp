#include "loop/FrameTimer.h"

#include "loop/FrameTimerLogic.h"
#include "platform/PlatformCalls.h"

namespace velmora {

namespace {

// The process's one timer: zero at start, never reset.
FrameTimerState frameTimer;

std::int64_t readCounter() {
  LARGE_INTEGER value = {};
  sys().QueryPerformanceCounter(&value);
  return value.QuadPart;
}

}  // namespace

float frameElapsedSeconds() {
  if (!frameTimer.timerInitialised) {
    LARGE_INTEGER frequency = {};
    // Without a frequency the timer stays uninitialised, measures nothing and asks again next call.
    if (!sys().QueryPerformanceFrequency(&frequency) ||
        !isUsableCounterFrequency(frequency.QuadPart)) {
      return frameTimer.averageSeconds;
    }
    const std::int64_t counter = readCounter();
    initialiseFrameTimer(frameTimer, frequency.QuadPart, counter);
  }
  return advanceFrameTimer(frameTimer, readCounter());
}

FrameTimerReading latestFrameTimerReading() {
  FrameTimerReading reading;
  reading.counter = frameTimer.lastCounterValue;
  reading.frequency = frameTimer.counterFrequency;
  return reading;
}

}  // namespace velmora
