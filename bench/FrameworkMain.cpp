// Entry of the framework benchmark: "startup" or "loop [seconds]".
#include <windows.h>

#include "FrameworkBenchmark.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::int64_t start = bench::now();
  return bench::runFrameworkBenchmark(start, nullptr);
}
