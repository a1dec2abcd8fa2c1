// WGL_EXT_swap_control: the swap interval, through an entry point resolved on first use.
//
//   wglSwapIntervalEXT(1);   // in onInit: every SwapBuffers waits for the vertical retrace
//   wglSwapIntervalEXT(0);   // frames as fast as they render
#pragma once

#include <windows.h>

// Called as the driver's own function would be, with the main context current (in onInit or
// later); returns the driver's result. The driver's address is looked up at the first call and
// kept for the process. When the driver does not offer the function, the failed check
// "pfnSwapIntervalEXT != 0" goes to the run-time library's assertion report (in every build; it
// may end the process), and if the process goes on, nothing is called and the result is FALSE:
// the driver's default interval stays. Ask hasExtension("WGL_EXT_swap_control") first to avoid
// the report.
// Thread: the one the main context is current on (run()'s). Failure: FALSE, as above.
extern "C" BOOL WINAPI wglSwapIntervalEXT(int interval);

namespace velmora {

// The same call without the check: false, with nothing called or reported, while the driver hands
// out no address for wglSwapIntervalEXT (a null or one of the failure values 1, 2, 3 and -1); a
// failed lookup is asked again at the next call. Otherwise the driver's result as a bool. The
// address found is the one wglSwapIntervalEXT uses from then on. GL3Application::setSwapInterval
// calls this.
// Thread: the one the main context is current on (run()'s). Failure: false, as above.
bool swapIntervalIfOffered(int interval);

// Whether an address for wglSwapIntervalEXT has been found: after swapIntervalIfOffered returned
// false, tells a refusal from a driver that offers no such function.
bool swapIntervalOffered();

}  // namespace velmora
