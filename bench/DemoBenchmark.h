// The demo's settings timed: the demo's own class (best multisample mode, its onInit with the swap
// interval, the version title and the extension self-test), from the top of WinMain to its first
// presented frame; the window closes after that frame.
#pragma once

#include <cstdint>

#include "BenchHarness.h"

namespace bench {

// Runs the demo once and prints its figures; returns run()'s result. onPhaseBegin may be null.
int runDemoBenchmark(std::int64_t winMainStart, void (*onPhaseBegin)(FrameProbe::Phase));

}  // namespace bench
