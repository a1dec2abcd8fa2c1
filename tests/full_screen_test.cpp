// The full-screen switch on a real window: a topmost borderless popup over the whole display, and
// back to exactly the framed window it was.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/PlatformCalls.h"
#include "support/MessagePump.h"
#include "support/OtherWindow.h"
#include "support/TestAccess.h"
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

// The framed rectangle can come back with another client size: a window manager's adjustment, or
// a frame the platform measures otherwise once restyled. Scripted here (Wine with no window
// manager puts the size back by itself): the platform places the window 24 x 16 smaller than the
// rectangle asked for on leaving. The client size from before wins, the window staying where it
// was put.
BOOL WINAPI placedSmaller(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (after == HWND_NOTOPMOST && flags == SWP_SHOWWINDOW) {
    cx -= 24;
    cy -= 16;
  }
  return realPlatformCalls().SetWindowPos(window, after, x, y, cx, cy, flags);
}

TEST_F(FullScreen, LeavingRestoresTheExactClientSizeWhereTheWindowWasPut) {
  app.toggleFullScreen();
  {
    ScopedOverride<decltype(PlatformCalls::SetWindowPos)> smaller(sys().SetWindowPos,
                                                                  &placedSmaller);
    app.toggleFullScreen();
  }
  RECT client = {};
  ::GetClientRect(app.window, &client);
  EXPECT_EQ(960, client.right - client.left);
  EXPECT_EQ(540, client.bottom - client.top);
  expectFramed();
}

TEST_F(FullScreen, DeactivationMinimisesButKeepsTheMode) {
  app.toggleFullScreen();
  ::SetForegroundWindow(app.window);
  pumpFor(50);
  ASSERT_TRUE(app.isActive);
  // A real deactivation: another window comes to the front. The frame loop asks the platform again
  // once the queue is empty, as here.
  OtherWindow other;
  pumpFor(50);
  TestAccess::confirmActivation(app);
  EXPECT_TRUE(::IsIconic(app.window));
  EXPECT_TRUE(app.isFullScreen);
  EXPECT_FALSE(app.isActive);
  ::ShowWindow(app.window, SW_RESTORE);
  EXPECT_EQ(WS_EX_TOPMOST, ::GetWindowLongA(app.window, GWL_EXSTYLE));
  EXPECT_EQ(0, ::GetWindowLongA(app.window, GWL_STYLE) & WS_CAPTION);
}

std::pair<int, int> changedScreen;
int WINAPI changedMetrics(int index) {
  if (index == SM_CXSCREEN) return changedScreen.first;
  if (index == SM_CYSCREEN) return changedScreen.second;
  return realPlatformCalls().GetSystemMetrics(index);
}

// The screen changes size while the window is in full screen (the platform then sends
// WM_DISPLAYCHANGE to every top-level window): the window covers the new screen, and leaving full
// screen puts the framed window on it, as near to where it was as it fits.
TEST_F(FullScreen, DisplayChangeCoversTheNewScreenAndLeavingStaysOnIt) {
  const struct {
    int width, height;
    RECT left;  // the framed window's rectangle after leaving, from the one saved on entry
  } cases[] = {
      // Larger: the saved place fits as it was.
      {2560, 1440, framed.rect},
      // Smaller, the window fits: moved up and left just enough.
      {1280,
       720,
       {1280 - (framed.rect.right - framed.rect.left), 720 - (framed.rect.bottom - framed.rect.top),
        1280, 720}},
      // Narrower than the window: its left edge on the screen's; it fits in height.
      {800,
       600,
       {0, 600 - (framed.rect.bottom - framed.rect.top), framed.rect.right - framed.rect.left,
        600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    app.toggleFullScreen();
    changedScreen = {c.width, c.height};
    {
      ScopedOverride metrics(sys().GetSystemMetrics, &changedMetrics);
      ::SendMessageA(app.window, WM_DISPLAYCHANGE, 32, MAKELPARAM(c.width, c.height));
      RECT rect = {};
      ::GetWindowRect(app.window, &rect);
      expectSameRect(RECT{0, 0, c.width, c.height}, rect);
      EXPECT_EQ(c.width, app.clientWidth);
      EXPECT_EQ(c.height, app.clientHeight);
      app.toggleFullScreen();
    }
    RECT rect = {};
    ::GetWindowRect(app.window, &rect);
    expectSameRect(c.left, rect);
    EXPECT_FALSE(app.isFullScreen);
    // Back where it started for the next case.
    ::MoveWindow(app.window, framed.rect.left, framed.rect.top,
                 framed.rect.right - framed.rect.left, framed.rect.bottom - framed.rect.top, TRUE);
  }
}

// A display change in the framed window leaves it where it is.
TEST_F(FullScreen, DisplayChangeWhileFramedMovesNothing) {
  changedScreen = {800, 600};
  ScopedOverride metrics(sys().GetSystemMetrics, &changedMetrics);
  ::SendMessageA(app.window, WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600));
  expectSameRect(framed.rect, stateOf(app.window).rect);
  EXPECT_EQ(960, app.clientWidth);
}

}  // namespace
}  // namespace velmora
