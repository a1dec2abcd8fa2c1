// The frame timer's averaging and outlier rule over plain counter values: the platform supplies a
// monotonic signed 64-bit tick counter and its frequency, nothing else.
#pragma once

#include <cstdint>

namespace velmora {

constexpr int kFrameTimerHistoryLength = 50;

struct FrameTimerState {
  bool timerInitialised = false;
  std::int64_t counterFrequency = 0;
  float secondsPerCount = 0.0f;
  std::int64_t lastCounterValue = 0;
  float sampleHistory[kFrameTimerHistoryLength] = {};
  std::int32_t sampleCount = 0;
  float averageSeconds = 0.0f;
};

// Whether a reported counter frequency can time anything: a refused read leaves 0, and 1 / 0 would
// make every sample infinite, so that the timer returned 0 for good.
bool isUsableCounterFrequency(std::int64_t frequency);

// Records the counter's frequency and first reading; the timer's first call does this once.
void initialiseFrameTimer(FrameTimerState& state, std::int64_t frequency, std::int64_t counter);

// Takes the counter value `now`, accepts or discards the interval since the previous reading and
// returns the mean of the accepted intervals, in seconds.
float advanceFrameTimer(FrameTimerState& state, std::int64_t now);

// Seconds from counter reading `from` to `to` of a counter that ticks `frequency` times a second,
// unsmoothed and in double precision (negative when `to` is the earlier one); 0 while the
// frequency is unknown (0 or less).
double secondsBetweenCounts(std::int64_t from, std::int64_t to, std::int64_t frequency);

}  // namespace velmora
