/*
 * Creates contexts from attribute lists through an entry point cached for the process.
 * createContextWithAttribs first makes sure a context is current on the device context, because
 * the lookup depends on one, then calls through the cache.
 */
#include "wgl/WGL_ARB_create_context.h"

#include "platform/PlatformCalls.h"
#include "wgl/ProcAddress.h"

namespace velmora {

namespace {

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
  // Tested again because the assertion report can return, and a null pointer must not be called.
  if (pfnCreateContextAttribsARB == nullptr) {
    return nullptr;
  }
  return pfnCreateContextAttribsARB(deviceContext, shareContext, attribList);
}

HGLRC createContextWithAttribs(HDC hdc, const int* attribList) {
  HGLRC current = sys().wglGetCurrentContext();
  if (current == nullptr) {
    // The driver hands out the entry point only while some context is current.
    HGLRC temporary = sys().wglCreateContext(hdc);
    if (temporary == nullptr) {
      return nullptr;
    }
    if (!sys().wglMakeCurrent(hdc, temporary)) {
      sys().wglDeleteContext(temporary);
      return nullptr;
    }
    HGLRC created = callCreateContextAttribsARB(hdc, nullptr, attribList);
    // The temporary context is released before it is deleted. The new one shares nothing with it,
    // so it outlives the deletion.
    sys().wglMakeCurrent(hdc, nullptr);
    sys().wglDeleteContext(temporary);
    return created;
  }
  // Rebinds the caller's context to hdc; if that fails, no creation is attempted.
  if (!sys().wglMakeCurrent(hdc, current)) {
    return nullptr;
  }
  return callCreateContextAttribsARB(hdc, nullptr, attribList);
}

}  // namespace velmora
