#include "wgl/WGL_ARB_create_context.h"

#include "platform/PlatformCalls.h"
#include "wgl/ProcAddress.h"

namespace velmora {

namespace {

// Declared here: Visual Studio ships no wglext.h.
using PFNWGLCREATECONTEXTATTRIBSARBPROC = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

// Resolved on first success and kept for the process.
PFNWGLCREATECONTEXTATTRIBSARBPROC pfnCreateContextAttribsARB = nullptr;

}  // namespace

HGLRC callCreateContextAttribsARB(HDC deviceContext, HGLRC shareContext, const int* attribList) {
  if (pfnCreateContextAttribsARB == nullptr) {
    pfnCreateContextAttribsARB = procAddressAs<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
        sys().wglGetProcAddress("wglCreateContextAttribsARB"));
  }
  if (pfnCreateContextAttribsARB == nullptr) {
    sys()._wassert(L"pfnCreateContextAttribsARB != 0", L"" __FILE__, __LINE__);
  }
  if (pfnCreateContextAttribsARB == nullptr) {
    return nullptr;
  }
  return pfnCreateContextAttribsARB(deviceContext, shareContext, attribList);
}

}  // namespace velmora
