#include "Demo.h"

#include <windows.h>

#include <GL/gl.h>

#include <velmora/input/KeyboardInput.h>
#include <velmora/wgl/ExtensionRegistry.h>
#include <velmora/wgl/WGL_EXT_swap_control.h>

#include <string>

#include "DemoLogic.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace {

// The context's version, read once per process.
int cachedMajorVersion = 0;
int cachedMinorVersion = 0;

}  // namespace

bool textSupportedExtensions() {
  return extensionSelfTestPasses(velmora::queryExtensionNames(), velmora::hasExtension);
}

void Demo::onInit(int, char**) {
  using velmora::sys;
  wglSwapIntervalEXT(1);

  if (cachedMajorVersion == 0 && cachedMinorVersion == 0) {
    const GLubyte* version = sys().glGetString(GL_VERSION);
    parseGLVersion(reinterpret_cast<const char*>(version), cachedMajorVersion, cachedMinorVersion);
  }
  const std::string title = demoTitle(cachedMajorVersion, cachedMinorVersion);
  setWindowTitle(title.c_str());

  if (!textSupportedExtensions()) {
    // The box's modal loop dispatches the main window's messages.
    velmora::callRunningWindowProc(sys().MessageBoxA, window, "Extension testing failed!",
                                   "textSupportedExtensions()", MB_OK);
  }
}

void Demo::onUpdate(float) {
  using velmora::keyboard;
  const DemoKeyActions decision =
      decideDemoKeyActions(keyboard.keyDown(VK_LMENU), keyboard.keyDown(VK_RMENU),
                           keyboard.keyPressed(VK_RETURN), keyboard.keyPressed(VK_ESCAPE));
  for (std::size_t i = 0; i < decision.count; ++i) {
    switch (decision.actions[i]) {
      case DemoKeyAction::kToggleFullScreen:
        toggleFullScreen();
        break;
      case DemoKeyAction::kClose:
        requestClose(0);
        break;
    }
  }
}
