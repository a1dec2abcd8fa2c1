// WGL_ARB_create_context: the context-creation entry point (resolved on first use) and the creation
// of a context from an attribute list.
#pragma once

#include <windows.h>

namespace velmora {

// Calls wglCreateContextAttribsARB through the cached entry point, resolving it if still empty;
// null when the driver refuses the list or does not offer the function. A context must be current.
HGLRC callCreateContextAttribsARB(HDC deviceContext, HGLRC shareContext, const int* attribList);

}  // namespace velmora
