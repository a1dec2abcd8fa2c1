/*
 * Plain functions that get the version text, key states and support check as arguments, so they
 * run without a window or context.
 */
#include "DemoLogic.h"

#include <cstdio>
#include <sstream>

void parseGLVersion(const char* versionText, int& major, int& minor) {
  if (versionText == nullptr) {
    return;
  }
  // "4.2.0" gives 4 and 2; "4" alone sets major and leaves minor as it was.
  std::sscanf(versionText, "%d.%d", &major, &minor);
}

std::string demoTitle(int major, int minor) {
  std::ostringstream title;
  title << "OpenGL " << major << "." << minor << " Framework Demo";
  return title.str();
}

bool extensionSelfTestPasses(const std::vector<std::string>& names,
                             const std::function<bool(const char*)>& isSupported) {
  std::size_t found = 0;
  for (const std::string& name : names) {
    if (isSupported(name.c_str())) {
      ++found;
    }
  }
  // Without the empty check, 0 == 0 would pass a list with no names.
  return !names.empty() && found == names.size();
}

DemoKeyActions decideDemoKeyActions(bool leftAltDown, bool rightAltDown, bool returnPressed,
                                    bool escapePressed) {
  DemoKeyActions decision;
  if ((leftAltDown || rightAltDown) && returnPressed) {
    // count is both the next free index and the length: with both actions the toggle takes 0, the
    // close takes 1, and the array is full.
    decision.actions[decision.count++] = DemoKeyAction::kToggleFullScreen;
  }
  if (escapePressed) {
    decision.actions[decision.count++] = DemoKeyAction::kClose;
  }
  return decision;
}
