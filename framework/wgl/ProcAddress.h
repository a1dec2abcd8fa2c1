// The WGL extension entry points the framework looks up, and the cast from the address that
// wglGetProcAddress hands out to an entry point's own type.
#pragma once

#include <windows.h>

namespace velmora {

// Declared here, once: Visual Studio ships no wglext.h.
using PFNWGLCREATECONTEXTATTRIBSARBPROC = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using PFNWGLCHOOSEPIXELFORMATARBPROC = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*,
                                                     UINT*);
using PFNWGLGETPIXELFORMATATTRIBIVARBPROC = BOOL(WINAPI*)(HDC, int format, int layer, UINT count,
                                                          const int* names, int* values);
using PFNWGLGETEXTENSIONSSTRINGARBPROC = const char*(WINAPI*)(HDC deviceContext);
using PFNWGLSWAPINTERVALEXTPROC = BOOL(WINAPI*)(int interval);

template <typename Function>
Function procAddressAs(PROC address) {
  // Through void (*)(): the one function type that converts to any other without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

}  // namespace velmora
