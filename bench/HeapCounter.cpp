// The wrapped allocation functions: count, then forward to the run-time library's own.
#include "HeapCounter.h"

#include <atomic>
#include <cstddef>

namespace {

// Constant-initialised, so allocations made by other files' static constructors are already
// counted; relaxed order is enough because the tally guards no other data.
std::atomic<std::uint64_t> calls{0};

}  // namespace

#if defined(VELMORA_BENCH_WRAPPED_HEAP)

extern "C" {
// With --wrap the linker resolves these names to the library's own functions; calling plain malloc
// in a wrapper would re-enter it without end.
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* memory, std::size_t size);

void* __wrap_malloc(std::size_t size) {
  // Counted before forwarding, so a failed allocation counts too.
  calls.fetch_add(1, std::memory_order_relaxed);
  return __real_malloc(size);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
  calls.fetch_add(1, std::memory_order_relaxed);
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* memory, std::size_t size) {
  calls.fetch_add(1, std::memory_order_relaxed);
  return __real_realloc(memory, size);
}
}

#endif

namespace bench {

bool heapCallsCounted() {
#if defined(VELMORA_BENCH_WRAPPED_HEAP)
  return true;
#else
  return false;
#endif
}

std::uint64_t heapCalls() { return calls.load(std::memory_order_relaxed); }

}  // namespace bench
