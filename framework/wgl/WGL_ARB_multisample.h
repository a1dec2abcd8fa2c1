// WGL_ARB_multisample: the pixel-format search entry point (resolved on first use) and the choice
// of a multisampled pixel format on a hidden DummyGLWindow of its own.
//
// Applications normally set GL3Application::multisampleRequest instead of calling these: context
// creation calls chooseBestMultisampleFormat for -1 and chooseMultisampleFormat for N > 0, and
// chosenMultisampleDescription() then names the mode the window got (empty when none was found),
// e.g. for a title.
#pragma once

#include <windows.h>

// Called as the driver's own function would be, with a context current; returns the driver's
// result. The driver's address is looked up at the first call and kept for the process. When the
// driver does not offer the function, the failed check "pfnChoosePixelFormatARB != 0" goes to the
// run-time library's assertion report (in every build; it may end the process), and if the process
// goes on, nothing is called and the result is FALSE.
// Thread: the one the context is current on (run()'s). Failure: FALSE, as above.
extern "C" BOOL WINAPI wglChoosePixelFormatARB(HDC deviceContext, const int* attribIList,
                                               const FLOAT* attribFList, UINT maxFormats,
                                               int* formats, UINT* numFormats);

namespace velmora {

// The selection's entry functions. Each writes a pixel-format index into *format, 0 when nothing
// suitable was found, and never throws. The index was found on the DummyGLWindow's device context
// and is meant for SetPixelFormat on the main window's. Each makes and takes down a DummyGLWindow
// of its own (dispatching the thread's pending messages) and leaves the caller's current context,
// or none, as it found it. Called while another DummyGLWindow is up, they find nothing.
// Thread: the main window's (run()'s), every function below. Failure: *format 0 (the searches:
// left alone), chosenMultisampleDescription empty or stale, as each says.

// The best mode the driver offers: when it offers coverage sampling (GL_ and
// WGL_NV_multisample_coverage), the best of 16xQ, 8xQ, 16x and 8x CSAA and nothing else; otherwise
// the most MSAA samples of 16, 8, 4, 2 and 1 (24-bit colour, 8 alpha, 24 depth, 8 stencil, double
// buffered, accelerated).
void chooseBestMultisampleFormat(int* format);

// A mode for `samples` (positive): with coverage sampling 16x then 8x CSAA for fewer than 8
// samples, 16xQ then 8xQ CSAA otherwise; without it one MSAA attempt with exactly `samples`.
void chooseMultisampleFormat(int samples, int* format);

// The name of the last mode found ("4x MSAA", "16xQ (Quality) CSAA"), at most 31 characters; empty
// before any. A search that found nothing may leave the previous name or empty it, so read it only
// after a selection that wrote a non-zero index.
const char* chosenMultisampleDescription();

// Steps of the selection, for tests and tools; applications need none.

// Whether name occurs anywhere in the GL or WGL extension text of the selector's DummyGLWindow, as
// a plain substring. Valid only while that window is up, during a selection.
bool extensionListed(const char* name);

// The four searches, run with the selector's DummyGLWindow up. Each writes the format found into
// *format and records the mode's name; a search that finds nothing leaves *format alone.
void chooseBestCSAAFormat(int* format);
void chooseBestMSAAFormat(int* format);
void chooseCSAAFormat(int* format, int samples);
void chooseMSAAFormat(int* format, int samples);

}  // namespace velmora
