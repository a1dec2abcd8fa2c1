// The current context's debug output, routed to the application's onGLDebugMessage hook.
#pragma once

namespace velmora {

class GL3Application;

// Switches synchronous debug output on and sets the debug callback of the current context (looked
// up through getProcAddress: glDebugMessageCallback, else glDebugMessageCallbackARB) to one that
// calls app.onGLDebugMessage. Returns false, with nothing changed, when the driver offers neither.
bool installGLDebugOutput(GL3Application& app);

}  // namespace velmora
