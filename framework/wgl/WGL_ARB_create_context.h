// WGL_ARB_create_context: the context-creation entry point (resolved on first use) and the creation
// of a context from an attribute list.
#pragma once

#include <windows.h>

namespace velmora {

// Calls wglCreateContextAttribsARB through the cached entry point, resolving it if still empty;
// null when the driver refuses the list or does not offer the function. A context must be current.
// Thread: the one the context is current on (run()'s). Failure: null.
HGLRC callCreateContextAttribsARB(HDC deviceContext, HGLRC shareContext, const int* attribList);

// Creates a context from an attribute list on hdc, which must carry its pixel format; null when the
// driver refuses. With no context current a temporary legacy context bridges the call and nothing
// is current afterwards; otherwise the current context stays current, now with hdc. The returned
// context is not current.
// Thread: run()'s. Failure: null; what is current afterwards is as above.
HGLRC createContextWithAttribs(HDC hdc, const int* attribList);

}  // namespace velmora
