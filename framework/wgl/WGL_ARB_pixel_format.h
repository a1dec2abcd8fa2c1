// WGL_ARB_pixel_format: the attribute query entry point (resolved on first use), with which the
// framework reads back what the chosen pixel format really has.
#pragma once

#include <windows.h>

namespace velmora {

// Reads `count` attributes (`names`) of pixel format `format` on `deviceContext` into `values`
// through wglGetPixelFormatAttribivARB. Returns false, with nothing reported, when the driver does
// not offer the function (looked up again at the next call; the lookup needs a current context) or
// refuses the query.
bool queryPixelFormatAttribs(HDC deviceContext, int format, const int* names, UINT count,
                             int* values);

}  // namespace velmora
