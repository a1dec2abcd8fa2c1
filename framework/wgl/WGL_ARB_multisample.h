// WGL_ARB_multisample: the pixel-format search entry point (resolved on first use) and the choice of
// a multisampled pixel format on a hidden query window of its own.
#pragma once

#include <windows.h>

// Called as the driver's own function would be; FALSE when the driver does not offer it.
extern "C" BOOL WINAPI wglChoosePixelFormatARB(HDC deviceContext, const int* attribIList,
                                               const FLOAT* attribFList, UINT maxFormats,
                                               int* formats, UINT* numFormats);

namespace velmora {

// Writes the index of the best multisample format the driver offers into *format, or 0: the best
// coverage-sampling mode when the driver offers coverage sampling, the best plain multisample mode
// otherwise. Runs on a hidden window of its own; the caller's current context is kept.
void chooseBestMultisampleFormat(int* format);

// The same for a requested sample count.
void chooseMultisampleFormat(int samples, int* format);

// Whether name occurs anywhere in the GL or WGL extension text of the selector's hidden window, as
// a plain substring. Valid only while that window is up, during a selection.
bool extensionListed(const char* name);

// The four searches. Each writes the format found into *format and records the mode's name; a
// search that finds nothing leaves *format alone.
void chooseBestCSAAFormat(int* format);
void chooseBestMSAAFormat(int* format);
void chooseCSAAFormat(int* format, int samples);
void chooseMSAAFormat(int* format, int samples);

// The name of the last mode found ("4x MSAA", "16xQ (Quality) CSAA"); empty before any.
const char* chosenMultisampleDescription();

}  // namespace velmora
