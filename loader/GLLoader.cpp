/*
 * Loading is left to glad, with getProcAddress as its lookup callback.
 */
#include "GLLoader.h"

#include "GLProcAddress.h"

namespace velmora {

int loadGL() { return gladLoadGL(getProcAddress); }

}  // namespace velmora
