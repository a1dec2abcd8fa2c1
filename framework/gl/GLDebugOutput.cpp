#include "gl/GLDebugOutput.h"

#include <exception>

#include "GL3Application.h"
#include "gl/GLProcAddress.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace velmora {

namespace {

// GL_DEBUG_OUTPUT_SYNCHRONOUS, the same value in KHR_debug and ARB_debug_output.
constexpr GLenum debugOutputSynchronous = 0x8242;

using DebugProc = void(APIENTRY*)(GLenum source, GLenum type, GLuint id, GLenum severity,
                                  GLsizei length, const char* message, const void* userParam);
using DebugMessageCallback = void(APIENTRY*)(DebugProc callback, const void* userParam);

// Called by the driver inside the GL call that raised the message. An exception cannot unwind
// through the driver's frames, so it is held like a window procedure's.
void APIENTRY forwardDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                  const char* message, const void* userParam) {
  auto* app = static_cast<GL3Application*>(const_cast<void*>(userParam));
  try {
    app->onGLDebugMessage(source, type, id, severity, message != nullptr ? message : "");
  } catch (...) {
    holdWindowProcException(std::current_exception());
  }
}

}  // namespace

bool installGLDebugOutput(GL3Application& app) {
  GLProc found = getProcAddress("glDebugMessageCallback");
  if (found == nullptr) {
    found = getProcAddress("glDebugMessageCallbackARB");
  }
  if (found == nullptr) {
    return false;
  }
  sys().glEnable(debugOutputSynchronous);
  reinterpret_cast<DebugMessageCallback>(found)(&forwardDebugMessage, &app);
  return true;
}

}  // namespace velmora
