#include "wgl/WGL_EXT_swap_control.h"

#include <cstdint>

#include "platform/PlatformCalls.h"
#include "wgl/ProcAddress.h"

namespace {

// Declared here: Visual Studio ships no wglext.h.
using PFNWGLSWAPINTERVALEXTPROC = BOOL(WINAPI*)(int interval);

// Resolved on first success and kept for the process; a failed lookup is asked again next time.
PFNWGLSWAPINTERVALEXTPROC pfnSwapIntervalEXT = nullptr;

}  // namespace

extern "C" BOOL WINAPI wglSwapIntervalEXT(int interval) {
  using velmora::sys;
  if (pfnSwapIntervalEXT == nullptr) {
    pfnSwapIntervalEXT = velmora::procAddressAs<PFNWGLSWAPINTERVALEXTPROC>(
        sys().wglGetProcAddress("wglSwapIntervalEXT"));
  }
  if (pfnSwapIntervalEXT == nullptr) {
    sys()._wassert(L"pfnSwapIntervalEXT != 0", L"" __FILE__, __LINE__);
  }
  if (pfnSwapIntervalEXT == nullptr) {
    return FALSE;
  }
  return pfnSwapIntervalEXT(interval);
}

namespace velmora {

namespace {

// Some drivers answer a name they do not offer with a small value instead of null.
bool isFailureAddress(PROC address) {
  const auto value = reinterpret_cast<std::intptr_t>(address);
  return value == 0 || value == 1 || value == 2 || value == 3 || value == -1;
}

}  // namespace

bool swapIntervalIfOffered(int interval) {
  if (pfnSwapIntervalEXT == nullptr) {
    const PROC address = sys().wglGetProcAddress("wglSwapIntervalEXT");
    if (isFailureAddress(address)) {
      return false;
    }
    pfnSwapIntervalEXT = procAddressAs<PFNWGLSWAPINTERVALEXTPROC>(address);
  }
  return pfnSwapIntervalEXT(interval) != FALSE;
}

}  // namespace velmora
