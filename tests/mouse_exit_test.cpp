// The mouse's exit action, in a process of its own: a cursor that the mouse hid while acquired is
// shown again when the process ends. The check runs after that action, so it judges the exit code.
//
// This program must not name the program-wide references: the mouse has to come into being inside
// the test, after the check below is registered, so that its exit action runs before the check.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"

namespace velmora {
namespace {

bool testFinished = false;
int showCallsAfterTest = 0;

int WINAPI recordShowCursor(BOOL show) {
  if (testFinished && show) {
    ++showCallsAfterTest;
  }
  return realPlatformCalls().ShowCursor(show);
}

int cursorDisplayCount() {
  ::ShowCursor(FALSE);
  return ::ShowCursor(TRUE);
}

// Runs at exit after the mouse's exit action; ends the process with 1 if the cursor stayed hidden.
void verifyCursorShownAtExit() {
  if (!testFinished) {
    return;  // the test failed before its end and says so itself
  }
  const int count = cursorDisplayCount();
  if (showCallsAfterTest == 0 || count < 0) {
    std::fprintf(stderr, "cursor not shown again at exit: %d ShowCursor(TRUE) calls, count %d\n",
                 showCallsAfterTest, count);
    std::fflush(stderr);
    std::_Exit(1);
  }
  std::printf("cursor shown again at exit: %d ShowCursor(TRUE) calls, count %d\n",
              showCallsAfterTest, count);
  std::fflush(stdout);
}

TEST(MouseExit, CursorHiddenWhileAcquiredIsShownAgainAtExit) {
  ASSERT_EQ(0, std::atexit(&verifyCursorShownAtExit));
  sys().ShowCursor = &recordShowCursor;  // kept to the end of the process

  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &::DefWindowProcA;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "MouseExitTestWindow";
  ASSERT_NE(0, ::RegisterClassExA(&windowClass));
  HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                  100, nullptr, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(nullptr, window);

  MouseInput& mouse = MouseInput::instance();  // first use: its exit action is registered now
  mouse.cursorVisible = false;
  ASSERT_TRUE(mouse.acquire(window));
  ASSERT_LT(cursorDisplayCount(), 0);
  EXPECT_EQ(window, mouse.targetWindow);
  testFinished = true;  // still acquired, cursor hidden: the exit action must restore it
}

}  // namespace
}  // namespace velmora
