// The averaged high-resolution frame timer that drives the fixed update steps.
#pragma once

#include "FrameTimerLogic.h"

namespace velmora {

// Returns the mean of the last (at most 50) accepted frame intervals in seconds, the interval since
// the previous call included when it was accepted. Called once per active frame, GUI thread only.
float frameElapsedSeconds();

}  // namespace velmora
