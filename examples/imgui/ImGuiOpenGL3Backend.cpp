// Dear ImGui's OpenGL3 backend as it ships, on the framework's loader instead of its own: the
// backend takes a loader whose header declares the GL functions before its source.
#include <velmora/GLLoader.h>

#define IMGUI_IMPL_OPENGL_LOADER_CUSTOM
#include "backends/imgui_impl_opengl3.cpp"
