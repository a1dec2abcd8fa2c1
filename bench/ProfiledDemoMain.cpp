// Entry of the profiling build of the demo benchmark: where the demo's start-up spends its time.
#include <windows.h>

#include "CallProfiler.h"
#include "DemoBenchmark.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::int64_t start = bench::now();
  bench::installCallProfiler(start);
  const int result = bench::runDemoBenchmark(start, &bench::profilePhaseBegins);
  bench::printCallProfile();
  return result;
}
