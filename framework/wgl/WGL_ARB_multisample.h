// WGL_ARB_multisample: the pixel-format search entry point (resolved on first use) and the choice of
// a multisampled pixel format on a hidden query window of its own.
#pragma once

#include <windows.h>

// Called as the driver's own function would be; FALSE when the driver does not offer it.
extern "C" BOOL WINAPI wglChoosePixelFormatARB(HDC deviceContext, const int* attribIList,
                                               const FLOAT* attribFList, UINT maxFormats,
                                               int* formats, UINT* numFormats);
