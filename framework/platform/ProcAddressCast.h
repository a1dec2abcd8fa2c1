// The cast from the address that the platform's lookups (GetProcAddress, wglGetProcAddress) hand
// out to an entry point's own type.
#pragma once

#include <windows.h>

namespace velmora {

template <typename Function>
Function procAddressAs(PROC address) {
  // Through void (*)(): the one function type that converts to any other without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

}  // namespace velmora
