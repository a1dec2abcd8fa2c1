// The decision files include no Windows header, so the Windows values they need are copied into
// them as numbers. Here each copy meets the header it came from: a wrong one fails the build.
#include <windows.h>

#include <GL/gl.h>

#include "FullScreenLogic.h"
#include "MainWindowLogic.h"
#include "wgl/ContextVersionLogic.h"
#include "wgl/MultisampleLogic.h"

namespace velmora {
namespace {

static_assert(kMainWindowExStyle == (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
static_assert(kMainWindowStyle ==
              (WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
static_assert(kFullScreenExStyle == 0);
static_assert(kFullScreenStyle == (WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
static_assert(mainPixelFormatBaseFlags ==
              (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
static_assert(supportCompositionFlag == PFD_SUPPORT_COMPOSITION);

}  // namespace
}  // namespace velmora

// The WGL extensions' values live in wglext.h, which MinGW-w64 ships and Visual Studio does not.
#if __has_include(<GL/wglext.h>)
#include <GL/wglext.h>

namespace velmora {
namespace {

static_assert(contextMajorVersionAttrib == WGL_CONTEXT_MAJOR_VERSION_ARB);
static_assert(contextMinorVersionAttrib == WGL_CONTEXT_MINOR_VERSION_ARB);
static_assert(contextFlagsAttrib == WGL_CONTEXT_FLAGS_ARB);
static_assert(contextProfileMaskAttrib == WGL_CONTEXT_PROFILE_MASK_ARB);
static_assert(contextForwardCompatibleBit == WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB);
static_assert(contextCoreProfileBit == WGL_CONTEXT_CORE_PROFILE_BIT_ARB);
static_assert(contextDebugBit == WGL_CONTEXT_DEBUG_BIT_ARB);

static_assert(drawToWindowAttrib == WGL_DRAW_TO_WINDOW_ARB);
static_assert(accelerationAttrib == WGL_ACCELERATION_ARB);
static_assert(fullAcceleration == WGL_FULL_ACCELERATION_ARB);
static_assert(doubleBufferAttrib == WGL_DOUBLE_BUFFER_ARB);
static_assert(colorBitsAttrib == WGL_COLOR_BITS_ARB);
static_assert(alphaBitsAttrib == WGL_ALPHA_BITS_ARB);
static_assert(depthBitsAttrib == WGL_DEPTH_BITS_ARB);
static_assert(stencilBitsAttrib == WGL_STENCIL_BITS_ARB);
static_assert(sampleBuffersAttrib == WGL_SAMPLE_BUFFERS_ARB);
static_assert(samplesAttrib == WGL_SAMPLES_ARB);
static_assert(coverageSamplesAttrib == WGL_COVERAGE_SAMPLES_NV);
static_assert(colorSamplesAttrib == WGL_COLOR_SAMPLES_NV);

}  // namespace
}  // namespace velmora
#endif
