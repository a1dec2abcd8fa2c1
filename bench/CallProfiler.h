// Times every call through the framework's table of platform calls: each row is wrapped by a
// forwarding function that counts its calls and measures inclusive time and self time (inclusive
// less the time of wrapped calls made inside it, such as those of a window procedure that runs
// inside DispatchMessageA). For the profiling build of the framework benchmark.
#pragma once

#include <cstdint>

#include "BenchHarness.h"

namespace bench {

// Wraps every row whose calling convention is the platform's (all but the run-time library's
// assertion report in a 32-bit build). Call once, at the top of WinMain, before anything uses the
// table; start-up is profiled from winMainStart on.
void installCallProfiler(std::int64_t winMainStart);

// Marks phase boundaries: the end of start-up and the limits of the throughput phase.
void profilePhaseBegins(FrameProbe::Phase phase);

// Prints the start-up profile, and the throughput phase's profile per frame.
void printCallProfile();

}  // namespace bench
