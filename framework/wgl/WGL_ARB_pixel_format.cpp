#include "wgl/WGL_ARB_pixel_format.h"

#include <cstdint>

#include "platform/PlatformCalls.h"
#include "wgl/GLProcAddressLogic.h"
#include "wgl/ProcAddress.h"

namespace {

// Resolved on first success and kept for the process; a failed lookup is asked again next time.
velmora::PFNWGLGETPIXELFORMATATTRIBIVARBPROC pfnGetPixelFormatAttribivARB = nullptr;

}  // namespace

namespace velmora {

bool queryPixelFormatAttribs(HDC deviceContext, int format, const int* names, UINT count,
                             int* values) {
  if (pfnGetPixelFormatAttribivARB == nullptr) {
    const PROC address = sys().wglGetProcAddress("wglGetPixelFormatAttribivARB");
    if (isMissingProcAddress(reinterpret_cast<std::intptr_t>(address))) {
      return false;
    }
    pfnGetPixelFormatAttribivARB = procAddressAs<PFNWGLGETPIXELFORMATATTRIBIVARBPROC>(address);
  }
  // Layer plane 0: the main plane.
  return pfnGetPixelFormatAttribivARB(deviceContext, format, 0, count, names, values) != FALSE;
}

}  // namespace velmora
