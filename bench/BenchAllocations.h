// Counts calls of the global allocation functions, which every benchmark program replaces with
// counting ones: a running frame loop must make none.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made by the process so far (every form of operator new).
std::uint64_t allocationCount();

}  // namespace bench
