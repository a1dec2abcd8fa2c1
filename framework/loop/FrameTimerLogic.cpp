/*
 * Turns raw tick readings into a mean frame time, with everything that persists between calls held
 * in the caller's FrameTimerState. initialiseFrameTimer has to run first, because
 * advanceFrameTimer needs its scale factor and its starting reading. secondsBetweenCounts stands
 * apart and uses no state.
 */
#include "loop/FrameTimerLogic.h"

#include <cmath>

namespace velmora {

bool isUsableCounterFrequency(std::int64_t frequency) { return frequency > 0; }

void initialiseFrameTimer(FrameTimerState& state, std::int64_t frequency, std::int64_t counter) {
  state.timerInitialised = true;
  state.counterFrequency = frequency;
  state.lastCounterValue = counter;
  state.secondsPerCount = static_cast<float>(1.0 / static_cast<double>(frequency));
}

double secondsBetweenCounts(std::int64_t from, std::int64_t to, std::int64_t frequency) {
  if (frequency <= 0) {
    return 0.0;
  }
  // Wrapping difference: readings far apart stay defined.
  const auto ticks =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from));
  return static_cast<double>(ticks) / static_cast<double>(frequency);
}

float advanceFrameTimer(FrameTimerState& state, std::int64_t now) {
  const std::int64_t delta = now - state.lastCounterValue;
  // Stored before the outlier test, so a discarded pause is not measured again as part of the next
  // interval.
  state.lastCounterValue = now;
  // At 10,000,000 ticks a second, a delta of 166,667 gives about 0.0167 s.
  const float sample = static_cast<float>(delta) * state.secondsPerCount;

  // A sample a second or more away from the mean is an outlier (a pause, a stall); NaN fails too.
  const float deviation = std::fabs(sample - state.averageSeconds);
  if (deviation < 1.0f) {
    // Runs from the oldest slot down so no sample is overwritten before it is copied; in a full
    // history the oldest drops out.
    for (int i = kFrameTimerHistoryLength - 1; i > 0; --i) {
      state.sampleHistory[i] = state.sampleHistory[i - 1];
    }
    state.sampleHistory[0] = sample;
    if (state.sampleCount < kFrameTimerHistoryLength) {
      ++state.sampleCount;
    }
  }

  float sum = 0.0f;
  for (int i = 0; i < state.sampleCount; ++i) {
    sum += state.sampleHistory[i];
  }
  if (state.sampleCount > 0) {
    state.averageSeconds = sum / static_cast<float>(state.sampleCount);
  }
  return state.averageSeconds;
}

}  // namespace velmora
