// The averaged high-resolution frame timer that drives the fixed update steps.
#pragma once

namespace velmora {

// Returns, in seconds, the mean of the last (at most 50) accepted intervals between calls, the one
// since the previous call included when it was accepted. An interval 1 s or more away from the mean
// (the first frame after a pause, a debugger stop) is discarded, and the call returns the previous
// mean. The first call of the process measures only a few microseconds.
//
// The frame loop calls it once per active frame, GUI thread only. Applications should not call it:
// every call ends an interval in the one shared history, so an extra call splits a frame in two and
// the loop then runs fewer update steps than real time asks for. Time frames with a counter of your
// own (QueryPerformanceCounter) instead.
float frameElapsedSeconds();

}  // namespace velmora
