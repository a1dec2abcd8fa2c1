// The full-screen switch on a real window: a topmost borderless popup over the whole display, and
// back to exactly the framed window it was.
#include <gtest/gtest.h>

#include <vector>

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

struct PlacementCall {
  HWND insertAfter;
  UINT flags;
};

std::vector<PlacementCall>& placementCalls() {
  static std::vector<PlacementCall> calls;
  return calls;
}

BOOL WINAPI recordPlacement(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
  placementCalls().push_back({after, flags});
  return realPlatformCalls().SetWindowPos(window, after, x, y, cx, cy, flags);
}

// Each switch first applies the new frame in place (the style change only takes effect with
// SWP_FRAMECHANGED), then places the window.
TEST_F(FullScreen, EachSwitchReframesInPlaceThenPlaces) {
  constexpr UINT kReframe = SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW;
  struct Switch {
    const char* what;
    HWND insertAfter;
  };
  const Switch switches[] = {{"entering", HWND_TOPMOST}, {"leaving", HWND_NOTOPMOST}};
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.what);
    placementCalls().clear();
    {
      ScopedOverride<decltype(PlatformCalls::SetWindowPos)> record{sys().SetWindowPos,
                                                                   &recordPlacement};
      app.toggleFullScreen();
    }
    ASSERT_GE(placementCalls().size(), 2u);
    EXPECT_EQ(s.insertAfter, placementCalls()[0].insertAfter);
    EXPECT_EQ(kReframe, placementCalls()[0].flags);
    EXPECT_EQ(s.insertAfter, placementCalls()[1].insertAfter);
    EXPECT_EQ(static_cast<UINT>(SWP_SHOWWINDOW), placementCalls()[1].flags);
  }
}

// Moved onto the saved rectangle while in full screen, leaving neither moves nor sizes the window:
// only the reframing gives it its frame back.
TEST_F(FullScreen, LeavingInPlaceStillRestoresTheFrame) {
  app.toggleFullScreen();
  const RECT saved = app.savedWindowRect;
  ::SetWindowPos(app.window, nullptr, saved.left, saved.top, saved.right - saved.left,
                 saved.bottom - saved.top, SWP_NOZORDER);
  app.toggleFullScreen();
  const WindowState state = stateOf(app.window);
  EXPECT_EQ(framed.style, state.style & ~WS_VISIBLE);
  expectSameRect(framed.rect, state.rect);
  RECT client = {};
  ::GetClientRect(app.window, &client);
  EXPECT_EQ(960, client.right - client.left);
  EXPECT_EQ(540, client.bottom - client.top);
}

// The same case: with no WM_SIZE on leaving, the client size must still follow the frame.
TEST_F(FullScreen, LeavingInPlaceStillUpdatesTheClientSize) {
  app.toggleFullScreen();
  const RECT saved = app.savedWindowRect;
  ::SetWindowPos(app.window, nullptr, saved.left, saved.top, saved.right - saved.left,
                 saved.bottom - saved.top, SWP_NOZORDER);
  app.toggleFullScreen();
  expectFramed();
  RECT client = {};
  ::GetClientRect(app.window, &client);
  EXPECT_EQ(client.right - client.left, app.clientWidth);
  EXPECT_EQ(client.bottom - client.top, app.clientHeight);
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
