// Which OpenGL and WGL extensions the driver offers, asked on a hidden DummyGLWindow's legacy
// context, so the answers are there before the application has a context of its own.
//
// Both work with or without a current context and leave it as they found it. Call them on the
// thread that owns the main window: taking the DummyGLWindow down dispatches that thread's pending
// messages, so the main window's procedure and onWindowMessage can run inside these calls. The
// answers are those of the driver's legacy context, not of the application's own context.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// Every name that the GL and the WGL extension strings report, sorted in ascending byte order; a
// name that both report stands twice. Empty when no DummyGLWindow could be made. Makes and destroys
// a DummyGLWindow on every call and leaves the caller's current context (or none) as it found it.
// Thread: the main window's (run()'s). Failure: empty.
std::vector<std::string> queryExtensionNames();

// True when the driver reports exactly this name (case-sensitive, whole names only), e.g.
// hasExtension("WGL_EXT_swap_control"). `name` must not be null. The first call that gets any names
// keeps them for the process, so later calls are one lookup each; until then every call queries
// again. Context creation makes that first call, so in onInit the names are already there.
// Thread: the main window's (run()'s). Failure (no names from the driver): false, and the next
// call asks again.
bool hasExtension(const char* name);

}  // namespace velmora
