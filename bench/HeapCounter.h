// Counts the C run-time's allocation calls (malloc, calloc, realloc) made anywhere in a benchmark
// program: the benchmark build links them wrapped (the linker's --wrap), so that the library's
// and the framework's own calls pass through the counter too. operator new is built on malloc, so
// each counted operator new is counted here once as well.
#pragma once

#include <cstdint>

namespace bench {

// False where the build could not wrap the allocation functions (a linker without --wrap): the
// count then stays 0 and the figures that use it are not recorded.
bool heapCallsCounted();

// Calls of malloc, calloc and realloc so far, on any thread.
std::uint64_t heapCalls();

}  // namespace bench
