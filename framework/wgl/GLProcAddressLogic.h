// Which addresses a driver's lookup hands out that mean "not found". No platform header: the rule
// is plain arithmetic on the returned value.
#pragma once

#include <cstdint>

namespace velmora {

// True for null and for the small values some drivers return instead of null for a name they do
// not offer: 1, 2, 3 and -1. Any other value is a function's address.
bool isMissingProcAddress(std::intptr_t address);

}  // namespace velmora
