// Counts calls of the global allocation functions (every form of operator new), which this test
// support library replaces with counting ones for every test program that links it.
//
//   AllocationScope allocations;
//   ...code under test...
//   EXPECT_EQ(0u, allocations.count());
#pragma once

#include <cstddef>

namespace velmora {

// Allocations made by the process so far, on any thread.
std::size_t totalAllocations();

// Counts the allocations made between its construction and each call of count().
class AllocationScope {
 public:
  AllocationScope() : start_(totalAllocations()) {}
  std::size_t count() const { return totalAllocations() - start_; }

 private:
  std::size_t start_;
};

}  // namespace velmora
