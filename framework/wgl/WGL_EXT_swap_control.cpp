/*
 * Passes a swap interval to the driver through one cached address that both calling functions fill
 * and share, so a lookup that succeeds in either serves the other.
 */
#include "wgl/WGL_EXT_swap_control.h"

#include <cstdint>

#include "platform/PlatformCalls.h"
#include "wgl/GLProcAddressLogic.h"
#include "wgl/ProcAddress.h"

namespace {

// Resolved on first success and kept for the process; a failed lookup is asked again next time.
velmora::PFNWGLSWAPINTERVALEXTPROC pfnSwapIntervalEXT = nullptr;

}  // namespace

extern "C" BOOL WINAPI wglSwapIntervalEXT(int interval) {
  using velmora::sys;
  if (pfnSwapIntervalEXT == nullptr) {
    pfnSwapIntervalEXT = velmora::procAddressAs<velmora::PFNWGLSWAPINTERVALEXTPROC>(
        sys().wglGetProcAddress("wglSwapIntervalEXT"));
  }
  if (pfnSwapIntervalEXT == nullptr) {
    sys()._wassert(L"pfnSwapIntervalEXT != 0", L"" __FILE__, __LINE__);
  }
  // Tested again because the report can return, and the call below would then go through a null
  // pointer.
  if (pfnSwapIntervalEXT == nullptr) {
    return FALSE;
  }
  return pfnSwapIntervalEXT(interval);
}

namespace velmora {

bool swapIntervalIfOffered(int interval) {
  if (pfnSwapIntervalEXT == nullptr) {
    const PROC address = sys().wglGetProcAddress("wglSwapIntervalEXT");
    // Checked before the address is kept: a failure value such as 1 is not null, so once stored it
    // would pass the test above and be called.
    if (isMissingProcAddress(reinterpret_cast<std::intptr_t>(address))) {
      return false;
    }
    pfnSwapIntervalEXT = procAddressAs<PFNWGLSWAPINTERVALEXTPROC>(address);
  }
  return pfnSwapIntervalEXT(interval) != FALSE;
}

// Looks nothing up itself, so it is also false before the first lookup.
bool swapIntervalOffered() { return pfnSwapIntervalEXT != nullptr; }

}  // namespace velmora
