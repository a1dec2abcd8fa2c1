// The WGL extension entry points the framework looks up, with the cast to their types.
#pragma once

#include <windows.h>

#include "platform/ProcAddressCast.h"

namespace velmora {

// Declared here, once: Visual Studio ships no wglext.h.
using PFNWGLCREATECONTEXTATTRIBSARBPROC = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using PFNWGLCHOOSEPIXELFORMATARBPROC = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*,
                                                     UINT*);
using PFNWGLGETPIXELFORMATATTRIBIVARBPROC = BOOL(WINAPI*)(HDC, int format, int layer, UINT count,
                                                          const int* names, int* values);
using PFNWGLGETEXTENSIONSSTRINGARBPROC = const char*(WINAPI*)(HDC deviceContext);
using PFNWGLSWAPINTERVALEXTPROC = BOOL(WINAPI*)(int interval);

}  // namespace velmora
