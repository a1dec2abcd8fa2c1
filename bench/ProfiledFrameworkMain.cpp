// Entry of the profiling build of the framework benchmark: the same run with every platform call
// timed; prints the figures, then where start-up and each frame spend their time.
#include <windows.h>

#include "CallProfiler.h"
#include "FrameworkBenchmark.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::int64_t start = bench::now();
  bench::installCallProfiler(start);
  const int result = bench::runFrameworkBenchmark(start, &bench::profilePhaseBegins);
  bench::printCallProfile();
  return result;
}
