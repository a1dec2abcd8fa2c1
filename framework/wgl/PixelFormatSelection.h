// The main window's pixel format for a depth, stencil or sRGB request of the application's own,
// chosen on the multisample selector's hidden window through the pixel-format extension.
#pragma once

#include "wgl/PixelFormatLogic.h"

namespace velmora {

// How the search for a requested format went, for the application's report of a fallback.
struct RequestedFormatSearch {
  bool hiddenWindowReady = false;  // the selector's hidden window came up
  bool pixelFormatListed = false;  // the driver lists WGL_ARB_pixel_format
  bool srgbOffered = false;        // it lists an sRGB framebuffer extension
  FramebufferSizes wanted;         // the sizes asked for first
  FramebufferSizes found;          // the sizes of the candidate that found the format
  bool multisampled = false;       // the format found came from the multisample search
};

// Writes into *format the nearest format the driver offers for the request (framebufferFallback's
// order; for each candidate the multisample search first when multisampleRequest is -1 or N > 0),
// or 0 when the driver does not list WGL_ARB_pixel_format or finds nothing. sRGB is asked
// for only where the driver lists WGL_ARB_framebuffer_sRGB or WGL_EXT_framebuffer_sRGB. A
// multisampled result is described as chooseBestMultisampleFormat's is. Never throws; makes and
// takes down the selector's hidden window like the multisample selection. *search tells how it
// went.
void chooseRequestedPixelFormat(std::int32_t multisampleRequest, const FramebufferRequest& request,
                                int* format, RequestedFormatSearch* search);

}  // namespace velmora
