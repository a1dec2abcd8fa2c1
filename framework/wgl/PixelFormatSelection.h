// The main window's pixel format for a depth, stencil or sRGB request of the application's own,
// chosen on the multisample selector's hidden window through the pixel-format extension.
#pragma once

#include "wgl/PixelFormatLogic.h"

namespace velmora {

// Writes into *format the nearest format the driver offers for the request (framebufferFallback's
// order; for each candidate the multisample search first when multisampleRequest is -1 or N > 0),
// or 0 when the driver does not list WGL_ARB_pixel_format or finds nothing. sRGB is asked
// for only where the driver lists WGL_ARB_framebuffer_sRGB or WGL_EXT_framebuffer_sRGB. A
// multisampled result is described as chooseBestMultisampleFormat's is. Never throws; makes and
// takes down the selector's hidden window like the multisample selection.
void chooseRequestedPixelFormat(std::int32_t multisampleRequest, const FramebufferRequest& request,
                                int* format);

}  // namespace velmora
