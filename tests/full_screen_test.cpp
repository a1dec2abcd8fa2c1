// The full-screen switch on a real window: a topmost borderless popup over the whole display, and
// back to exactly the framed window it was.
#include <gtest/gtest.h>

#include "platform/PlatformCalls.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

struct WindowState {
  LONG style;
  LONG exStyle;
  RECT rect;
};

WindowState stateOf(HWND window) {
  WindowState state = {
      ::GetWindowLongA(window, GWL_STYLE), ::GetWindowLongA(window, GWL_EXSTYLE), {}};
  ::GetWindowRect(window, &state.rect);
  return state;
}

void expectSameRect(const RECT& expected, const RECT& actual) {
  EXPECT_EQ(expected.left, actual.left);
  EXPECT_EQ(expected.top, actual.top);
  EXPECT_EQ(expected.right, actual.right);
  EXPECT_EQ(expected.bottom, actual.bottom);
}

class FullScreen : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.createMainWindow());
    framed = stateOf(app.window);
  }

  void expectFullScreen() {
    const WindowState state = stateOf(app.window);
    EXPECT_TRUE(app.isFullScreen);
    EXPECT_EQ(static_cast<LONG>(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              state.style & ~WS_VISIBLE);
    EXPECT_EQ(WS_EX_TOPMOST, state.exStyle);
    expectSameRect(RECT{0, 0, 1920, 1080}, state.rect);
    EXPECT_EQ(1920, app.clientWidth);
    EXPECT_EQ(1080, app.clientHeight);
    EXPECT_TRUE(::IsWindowVisible(app.window));
  }

  void expectFramed() {
    const WindowState state = stateOf(app.window);
    EXPECT_FALSE(app.isFullScreen);
    EXPECT_EQ(framed.style, state.style & ~WS_VISIBLE);
    EXPECT_EQ(framed.exStyle, state.exStyle);
    EXPECT_EQ(0, state.exStyle & WS_EX_TOPMOST);
    expectSameRect(framed.rect, state.rect);
    // The client size, not the outer size saved on entry.
    EXPECT_EQ(960, app.clientWidth);
    EXPECT_EQ(540, app.clientHeight);
  }

  TestApplication app;
  WindowState framed = {};
};

TEST_F(FullScreen, EnteredAndLeftTwiceRestoresTheFramedWindow) {
  EXPECT_FALSE(::IsWindowVisible(app.window));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    app.toggleFullScreen();  // shows the hidden window too
    expectFullScreen();
    app.toggleFullScreen();
    expectFramed();
  }
  EXPECT_EQ(framed.style, app.savedStyle & ~WS_VISIBLE);  // visible since the first round
  EXPECT_EQ(framed.exStyle, app.savedExStyle);
  expectSameRect(framed.rect, app.savedWindowRect);
}

TEST_F(FullScreen, LeavingReturnsToTheRectangleSavedOnEntry) {
  app.toggleFullScreen();
  ::SetWindowPos(app.window, nullptr, 100, 50, 800, 600, SWP_NOZORDER);
  app.toggleFullScreen();
  expectFramed();
}

TEST_F(FullScreen, DeactivationMinimisesButKeepsTheMode) {
  app.toggleFullScreen();
  ::SendMessageA(app.window, WM_ACTIVATE, WA_ACTIVE, 0);
  ::SendMessageA(app.window, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(::IsIconic(app.window));
  EXPECT_TRUE(app.isFullScreen);
  EXPECT_FALSE(app.isActive);
  ::ShowWindow(app.window, SW_RESTORE);
  EXPECT_EQ(WS_EX_TOPMOST, ::GetWindowLongA(app.window, GWL_EXSTYLE));
  EXPECT_EQ(0, ::GetWindowLongA(app.window, GWL_STYLE) & WS_CAPTION);
}

}  // namespace
}  // namespace velmora
