// WGL_EXT_swap_control: the swap interval, through an entry point resolved on first use.
#pragma once

#include <windows.h>

// Called as the driver's own function would be; FALSE when the driver does not offer it.
extern "C" BOOL WINAPI wglSwapIntervalEXT(int interval);
