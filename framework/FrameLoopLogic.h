// The frame loop's fixed-step arithmetic: how many update steps a pass runs for the time that has
// elapsed, and what is carried to the next pass. Single precision throughout, rounded at each step.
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

}  // namespace velmora
