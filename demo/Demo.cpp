/*
 * Ties the framework's hooks to the decision functions of DemoLogic. Start-up puts the context's
 * version in the title and runs the extension self-test, whose failure shows a message but does
 * not stop the run. Each update turns the key states into a short action list and carries it out.
 */
#include "Demo.h"

#include <windows.h>

#include <velmora/input/KeyboardInput.h>
#include <velmora/wgl/ExtensionRegistry.h>
#include <velmora/wgl/WGL_EXT_swap_control.h>

#include <string>

#include "DemoLogic.h"

namespace {

// The context's version, read once per process.
int cachedMajorVersion = 0;
int cachedMinorVersion = 0;

}  // namespace

bool textSupportedExtensions() {
  return extensionSelfTestPasses(velmora::queryExtensionNames(), velmora::hasExtension);
}

void Demo::onInit(int, char**) {
  wglSwapIntervalEXT(1);

  // Both still 0 means no version was read yet; a null or unreadable text leaves them so, and a
  // later onInit tries again.
  if (cachedMajorVersion == 0 && cachedMinorVersion == 0) {
    parseGLVersion(glVersionString(), cachedMajorVersion, cachedMinorVersion);
  }
  const std::string title = demoTitle(cachedMajorVersion, cachedMinorVersion);
  setWindowTitle(title.c_str());

  if (!textSupportedExtensions()) {
    showMessageBox("Extension testing failed!", "textSupportedExtensions()", MB_OK);
  }
}

void Demo::onUpdate(float) {
  using velmora::keyboard;
  const DemoKeyActions decision =
      decideDemoKeyActions(keyboard.keyDown(VK_LMENU), keyboard.keyDown(VK_RMENU),
                           keyboard.keyPressed(VK_RETURN), keyboard.keyPressed(VK_ESCAPE));
  // Only the first count entries are meaningful; the rest are default values.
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
