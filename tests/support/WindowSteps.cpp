/*
 * Reads a window's client geometry and feeds a list of steps to the application through its
 * atRender callback, one step for each render.
 */
#include "support/WindowSteps.h"

#include <gtest/gtest.h>

namespace velmora {

std::ostream& operator<<(std::ostream& out, const Size& size) {
  return out << size.width << " x " << size.height;
}

Size clientSizeOf(HWND window) {
  RECT client = {};
  ::GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

POINT clientOrigin(HWND window) {
  POINT origin = {0, 0};
  ::ClientToScreen(window, &origin);
  return origin;
}

void runSteps(TestApplication& app, std::vector<std::function<void(TestApplication&)>> steps) {
  std::size_t next = 0;
  app.atRender = [&steps, &next](TestApplication& a) {
    if (next < steps.size()) {
      steps[next++](a);
    } else if (next == steps.size()) {
      // Moves past the end so the close is requested once. With two steps, next goes 1, 2, then 3
      // here, which is the size plus one expected below.
      ++next;
      a.requestClose(0);
    }
  };
  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran());
  EXPECT_EQ(steps.size() + 1, next) << "the run ended before its steps did";
}

}  // namespace velmora
