/*
 * Passes glad's result on unchanged, so callers must check for 0.
 */
#include "GLLoader.h"

#include "gl/GLProcAddress.h"

namespace velmora {

int loadGL() { return gladLoadGL(getProcAddress); }

}  // namespace velmora
