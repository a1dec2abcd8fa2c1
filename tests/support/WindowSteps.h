// Steps run against the real main window, one per frame from the first frame on (each in a
// render, with the window shown and active), and what a step reads back from the platform: the
// client's size and its top-left corner in screen pixels.
#pragma once

#include <windows.h>

#include <functional>
#include <ostream>
#include <vector>

#include "support/TestApplication.h"

namespace velmora {

struct Size {
  int width, height;
  bool operator==(const Size& other) const {
    return width == other.width && height == other.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Size& size);

Size clientSizeOf(HWND window);
POINT clientOrigin(HWND window);

// Runs the application with `steps`, then closes it; expects a clean run that got through them.
void runSteps(TestApplication& app, std::vector<std::function<void(TestApplication&)>> steps);

}  // namespace velmora
