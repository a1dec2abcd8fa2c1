// The main window's pixel format and its rendering context: created before the application's
// initialisation, released at shutdown or after a failed start.
#include <stdexcept>

#include "GL3Application.h"
#include "platform/PlatformCalls.h"
#include "wgl/ContextVersionLogic.h"
#include "wgl/ExtensionRegistry.h"
#include "wgl/WGL_ARB_create_context.h"
#include "wgl/WGL_ARB_multisample.h"

namespace velmora {

// Takes the window's device context, gives it a pixel format, then creates a rendering context on
// it and makes that current. Each failure throws with deviceContext and renderContext left as they
// stand, so destroyGLContext can release a half-finished start by testing both for null.
void GL3Application::createGLContext() {
  deviceContext = sys().GetDC(window);
  if (deviceContext == nullptr) {
    throw std::runtime_error("GetDC() failed.");
  }

  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof descriptor;
  descriptor.nVersion = 1;
  descriptor.dwFlags = mainPixelFormatBaseFlags;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 16;
  descriptor.iLayerType = PFD_MAIN_PLANE;

  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!sys().GetVersionExA(&version)) {
    throw std::runtime_error("GetVersionEx() failed.");
  }
  // Replaces the base flags set above; the choice depends on the system's major version, so it has
  // to follow the version query.
  descriptor.dwFlags = mainPixelFormatFlags(version.dwMajorVersion);

  // Zero means no format yet, as valid indices start at 1. A multisample request of -1 asks for
  // the best format, any other non-zero value is passed on as it is, and if the index is still 0
  // afterwards the plain descriptor decides.
  int format = 0;
  if (multisampleRequest == 0) {
    format = sys().ChoosePixelFormat(deviceContext, &descriptor);
  } else if (multisampleRequest == -1) {
    chooseBestMultisampleFormat(&format);
  } else {
    chooseMultisampleFormat(multisampleRequest, &format);
  }
  // A multisample index comes from the hidden DummyGLWindow; pixel-format indices belong to the
  // display device, not to one window, so it applies here unchanged.
  if (format == 0) {
    format = sys().ChoosePixelFormat(deviceContext, &descriptor);
  }
  // Windows lets a window's pixel format be set only once, and a context can't be created before
  // it is.
  if (!sys().SetPixelFormat(deviceContext, format, &descriptor)) {
    throw std::runtime_error("SetPixelFormat() failed.");
  }

  if (!hasExtension("WGL_ARB_create_context")) {
    throw std::runtime_error("Required extension WGL_ARB_create_context is not supported.");
  }

  requestedGLVersion = resolvedRequestedVersion(requestedGLVersion);
  createdGLVersion = walkContextLadder<HGLRC>(
      requestedGLVersion, nullptr, &renderContext,
      [this](std::int32_t, const std::int32_t* attribList) {
        // Lives only for this call of the lambda, so attribList may point into it until
        // createContextWithAttribs returns, not longer.
        std::int32_t debugList[contextAttribListCapacity];
        if (debugContext) {
          attribList = withContextFlags(attribList, contextDebugBit, debugList);
        }
        return createContextWithAttribs(deviceContext, attribList);
      });
  if (renderContext == nullptr) {
    throw std::runtime_error("wglCreateContextAttribsARB() failed.");
  }
  if (!meetsMinimumVersion(createdGLVersion, minimumGLVersion)) {
    throw std::runtime_error("Required OpenGL version is not supported.");
  }

  if (!sys().wglMakeCurrent(deviceContext, renderContext)) {
    throw std::runtime_error("wglMakeCurrent() failed.");
  }
}

void GL3Application::destroyGLContext() {
  if (deviceContext != nullptr) {
    if (renderContext != nullptr) {
      // Unbinds the context from this thread before it is deleted.
      sys().wglMakeCurrent(deviceContext, nullptr);
      sys().wglDeleteContext(renderContext);
      renderContext = nullptr;
    }
    sys().ReleaseDC(window, deviceContext);
    deviceContext = nullptr;
  }
  // Runs even when no device context was obtained.
  sys().UnregisterClassA(windowClass.lpszClassName, moduleHandle);
}

}  // namespace velmora
