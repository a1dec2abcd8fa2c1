// The OpenGL 4.6 core functions, loaded for the application's context: the velmora::gl target.
//
//   void onInit(int, char**) override {
//     if (velmora::loadGL() == 0) { ... }   // the context is current here
//     glGenVertexArrays(1, &vertexArray);
//   }
//
// Include it instead of <GL/gl.h> (which it replaces, and before which it must come): it declares
// every function and constant up to OpenGL 4.6 core, as the glad 2 generator writes them, and no
// WGL function, so the framework's own wglSwapIntervalEXT and wglChoosePixelFormatARB stay the
// only ones.
#pragma once

#include <velmora/detail/glad/gl.h>

namespace velmora {

// Loads every OpenGL function of the current context through getProcAddress and returns the
// context's version as major * 10000 + minor (GLAD_VERSION_MAJOR and GLAD_VERSION_MINOR take it
// apart; 40005 for 4.5); 0 when no context is current or its version cannot be read, and then
// every function pointer is null. Functions of versions above the context's stay null. Call it
// with the context current, in onInit or later, and again when another context (of another pixel
// format) becomes current. Never throws.
// Thread: the one the context is current on (run()'s). Failure: 0, the pointers null.
int loadGL();

}  // namespace velmora
