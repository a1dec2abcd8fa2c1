#include "wgl/WGL_ARB_multisample.h"

#include "platform/PlatformCalls.h"
#include "wgl/ProcAddress.h"

namespace {

// Declared here: Visual Studio ships no wglext.h.
using PFNWGLCHOOSEPIXELFORMATARBPROC = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);

// Resolved on first success and kept for the process, whatever context is current later.
PFNWGLCHOOSEPIXELFORMATARBPROC pfnChoosePixelFormatARB = nullptr;

}  // namespace

extern "C" BOOL WINAPI wglChoosePixelFormatARB(HDC deviceContext, const int* attribIList,
                                               const FLOAT* attribFList, UINT maxFormats,
                                               int* formats, UINT* numFormats) {
  using velmora::sys;
  if (pfnChoosePixelFormatARB == nullptr) {
    pfnChoosePixelFormatARB = velmora::procAddressAs<PFNWGLCHOOSEPIXELFORMATARBPROC>(
        sys().wglGetProcAddress("wglChoosePixelFormatARB"));
  }
  if (pfnChoosePixelFormatARB == nullptr) {
    sys()._wassert(L"pfnChoosePixelFormatARB != 0", L"" __FILE__, __LINE__);
  }
  if (pfnChoosePixelFormatARB == nullptr) {
    return FALSE;
  }
  return pfnChoosePixelFormatARB(deviceContext, attribIList, attribFList, maxFormats, formats,
                                 numFormats);
}
