// Entry of the demo benchmark.
#include <windows.h>

#include "DemoBenchmark.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::int64_t start = bench::now();
  return bench::runDemoBenchmark(start, nullptr);
}
