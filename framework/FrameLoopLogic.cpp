/*
 * Splits elapsed plus carried time into whole update steps and a remainder.
 */
#include "FrameLoopLogic.h"

namespace velmora {

FixedSteps consumeFixedSteps(float elapsedSeconds, float accumulator) {
  float frame = elapsedSeconds + accumulator;
  const float limit = fixedTimeStep * maxStepsPerFrame;
  if (limit < frame) {
    frame = limit;
  }
  FixedSteps result;
  // At the cap, rounding leaves just over one step after three subtractions, so a fourth runs.
  while (fixedTimeStep < frame) {
    frame = frame - fixedTimeStep;
    ++result.steps;
  }
  result.remaining = frame;
  return result;
}

}  // namespace velmora
