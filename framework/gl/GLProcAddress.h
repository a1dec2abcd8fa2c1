// OpenGL functions by name: the load function to hand a generated loader, or to look up a single
// function yourself.
//
//   gladLoadGL(velmora::getProcAddress);   // in onInit, with the context current
#pragma once

namespace velmora {

// An OpenGL function's address as loaders take it: cast it to the function's own type (APIENTRY,
// that is __stdcall in a 32-bit build, included) before calling it.
using GLProc = void (*)();

// Returns the address of the OpenGL function `name` (e.g. "glCreateShader" or "glClear"), or null
// when neither the driver nor opengl32.dll offers it. The current context's driver is asked first
// (wglGetProcAddress), its failure values 0, 1, 2, 3 and -1 counting as missing; then opengl32.dll,
// which exports the OpenGL 1.1 functions the driver does not hand out. Functions beyond 1.1 need a
// current context (onInit or later) and belong to it: look them up again for a context with
// another pixel format. `name` must not be null. Never throws and never reports an assertion.
// Thread: the one the context is current on (run()'s). Failure: null.
GLProc getProcAddress(const char* name);

}  // namespace velmora
