// Dispatches the calling thread's messages for a while, so that input sent to a real window has
// reached its procedure before a test reads the state.
#pragma once

#include <windows.h>

namespace velmora {

void pumpFor(DWORD milliseconds);

}  // namespace velmora
