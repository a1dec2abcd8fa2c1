// The cursor modes on a real window: the lock confines the cursor to the client area in screen
// coordinates and centres it, is let go on release and on minimising and taken again after; a
// refused confinement leaves the mode hidden; the hiding modes answer WM_SETCURSOR over the client
// area; the normal mode calls nothing new.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"
#include "support/TestAccess.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

struct Point {
  int x;
  int y;
};
std::vector<Point> cursorMoves;
int clipCalls = 0;
// What the latest ClipCursor asked for; a let-go reads as an empty rectangle.
RECT askedClip = {};

BOOL WINAPI recordCursorMove(int x, int y) {
  cursorMoves.push_back({x, y});
  return realPlatformCalls().SetCursorPos(x, y);
}

BOOL WINAPI countClip(const RECT* rect) {
  ++clipCalls;
  askedClip = rect != nullptr ? *rect : RECT{};
  return realPlatformCalls().ClipCursor(rect);
}

// A platform that refuses to confine the cursor, as a remote session may.
BOOL WINAPI refuseClip(const RECT* rect) {
  ++clipCalls;
  return rect == nullptr ? realPlatformCalls().ClipCursor(rect) : FALSE;
}

RECT clientOnScreen(HWND window) {
  RECT client = {};
  ::GetClientRect(window, &client);
  POINT origin = {0, 0};
  ::ClientToScreen(window, &origin);
  return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

RECT currentClip() {
  RECT clip = {};
  ::GetClipCursor(&clip);
  return clip;
}

// Wine keeps a confinement only for the foreground window: the window is shown and made the
// foreground one, its activation messages handled. Whether the platform then holds the pointer
// inside is the end-to-end test's to show; here the rectangles asked for are checked.
void showInForeground(HWND window) {
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::SetForegroundWindow(window);
  MSG message = {};
  for (int i = 0; i < 2000 && ::GetForegroundWindow() != window; ++i) {
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
    ::Sleep(5);
  }
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
}

testing::AssertionResult sameRect(const RECT& a, const RECT& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "(" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom << ") against ("
         << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

class CursorModes : public testing::Test {
 protected:
  void SetUp() override {
    cursorMoves.clear();
    clipCalls = 0;
    ASSERT_TRUE(app.createMainWindow());
    freeClip = currentClip();
    showInForeground(app.window);
    // Activation acquired the mouse: each test starts from a released one.
    mouse.release();
  }
  void TearDown() override {
    mouse.release();
    mouse.setCursorMode(CursorMode::kNormal);
    ::DestroyWindow(app.window);
    EXPECT_TRUE(sameRect(freeClip, currentClip())) << "the cursor is still confined";
  }

  MouseInput& mouse = MouseInput::instance();
  TestApplication app;
  ScopedOverride<decltype(PlatformCalls::ClipCursor)> clips{sys().ClipCursor, &countClip};
  RECT freeClip = {};
  ScopedOverride<decltype(PlatformCalls::SetCursorPos)> moves{sys().SetCursorPos,
                                                              &recordCursorMove};
};

TEST_F(CursorModes, ChosenBeforeActivationTheLockIsTakenOnAcquire) {
  mouse.setCursorMode(CursorMode::kLocked);
  EXPECT_EQ(CursorMode::kLocked, mouse.cursorMode());
  EXPECT_FALSE(mouse.cursorLocked());
  EXPECT_EQ(0, clipCalls) << "nothing is confined before the window is active";

  ASSERT_TRUE(mouse.acquire(app.window));
  EXPECT_TRUE(mouse.cursorLocked());
  const RECT client = clientOnScreen(app.window);
  EXPECT_TRUE(sameRect(client, askedClip));
  ASSERT_FALSE(cursorMoves.empty());
  EXPECT_EQ((client.left + client.right) / 2, cursorMoves.back().x);
  EXPECT_EQ((client.top + client.bottom) / 2, cursorMoves.back().y);

  // Released (deactivation): let go, mode kept; acquired again: taken again.
  mouse.release();
  EXPECT_FALSE(mouse.cursorLocked());
  EXPECT_TRUE(sameRect(RECT{}, askedClip)) << "let go";
  EXPECT_TRUE(sameRect(freeClip, currentClip()));
  EXPECT_EQ(CursorMode::kLocked, mouse.cursorMode());
  ASSERT_TRUE(mouse.acquire(app.window));
  EXPECT_TRUE(mouse.cursorLocked());
  EXPECT_TRUE(sameRect(client, askedClip));
}

TEST_F(CursorModes, MinimisingLetsGoAndRestoringTakesTheLockAgain) {
  ASSERT_TRUE(mouse.acquire(app.window));
  mouse.setCursorMode(CursorMode::kLocked);
  ASSERT_TRUE(mouse.cursorLocked());
  ::SendMessageA(app.window, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_FALSE(mouse.cursorLocked());
  EXPECT_TRUE(sameRect(freeClip, currentClip()));
  ::SendMessageA(app.window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(960, 540));
  EXPECT_TRUE(mouse.cursorLocked());
  EXPECT_TRUE(sameRect(clientOnScreen(app.window), askedClip));
}

TEST_F(CursorModes, MovesAwayFromTheCentreAreBroughtBackOnlyWhileLocked) {
  ASSERT_TRUE(mouse.acquire(app.window));
  ::SendMessageA(app.window, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  EXPECT_TRUE(cursorMoves.empty()) << "the normal mode never moves the cursor";
  mouse.setCursorMode(CursorMode::kLocked);
  cursorMoves.clear();
  const RECT client = clientOnScreen(app.window);
  const int centreX = (client.right - client.left) / 2;
  const int centreY = (client.bottom - client.top) / 2;
  ::SendMessageA(app.window, WM_MOUSEMOVE, 0, MAKELPARAM(centreX, centreY));
  EXPECT_TRUE(cursorMoves.empty()) << "already at the centre";
  ::SendMessageA(app.window, WM_MOUSEMOVE, 0, MAKELPARAM(centreX + 40, centreY - 7));
  ASSERT_EQ(1u, cursorMoves.size());
  EXPECT_EQ(client.left + centreX, cursorMoves[0].x);
  EXPECT_EQ(client.top + centreY, cursorMoves[0].y);
  // The cursor position follows the messages as always.
  EXPECT_EQ(centreX + 40, mouse.cursorX);
}

// The platform's side of a lock in effect, scripted while `active`: whether it kept the
// confinement and whether the cursor is inside the client area.
struct LockUpkeepScript {
  bool active = false;
  bool clipLost = false;
  bool cursorOutside = false;
} upkeep;

BOOL WINAPI scriptedGetClipCursor(RECT* clip) {
  if (!upkeep.active) {
    return realPlatformCalls().GetClipCursor(clip);
  }
  const MouseInput& m = MouseInput::instance();
  *clip = upkeep.clipLost
              ? RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}
              : RECT{TestAccess::lockLeft(m), TestAccess::lockTop(m), TestAccess::lockRight(m),
                     TestAccess::lockBottom(m)};
  return TRUE;
}

BOOL WINAPI scriptedGetCursorPos(POINT* point) {
  if (!upkeep.active) {
    return realPlatformCalls().GetCursorPos(point);
  }
  const MouseInput& m = MouseInput::instance();
  *point = upkeep.cursorOutside
               ? POINT{TestAccess::lockLeft(m) - 1, TestAccess::lockTop(m)}
               : POINT{TestAccess::lockCentreScreenX(m), TestAccess::lockCentreScreenY(m)};
  return TRUE;
}

// The frame loop keeps the lock up: a confinement the platform dropped (another program confined,
// the desktop switched) or a cursor found outside the client area is taken again by the next
// frame, and a lock the platform kept is left as it is.
TEST(CursorLockUpkeep, TheNextFrameTakesALostLockAgain) {
  const struct {
    const char* what;
    bool clipLost;
    bool cursorOutside;
    bool takenAgain;
  } cases[] = {
      {"kept", false, false, false},
      {"confinement dropped", true, false, true},
      {"cursor outside", false, true, true},
  };
  const ScopedOverride clips(sys().ClipCursor, &countClip);
  const ScopedOverride moves(sys().SetCursorPos, &recordCursorMove);
  const ScopedOverride clip(sys().GetClipCursor, &scriptedGetClipCursor);
  const ScopedOverride cursor(sys().GetCursorPos, &scriptedGetCursorPos);
  MouseInput& mouse = MouseInput::instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    upkeep = {};
    TestApplication app;
    int frames = 0;
    bool lockedBefore = false;
    int clipsBefore = 0;
    int clipsAfter = 0;
    std::size_t movesBefore = 0;
    std::vector<Point> movesAfter;
    RECT lock = {};
    Point centre = {};
    RECT askedAgain = {};
    app.atInit = [](TestApplication&) {
      MouseInput::instance().setCursorMode(CursorMode::kLocked);
    };
    app.atRender = [&](TestApplication& a) {
      ++frames;
      if (frames == 3) {
        lockedBefore = mouse.cursorLocked();
        lock = {TestAccess::lockLeft(mouse), TestAccess::lockTop(mouse),
                TestAccess::lockRight(mouse), TestAccess::lockBottom(mouse)};
        centre = {TestAccess::lockCentreScreenX(mouse), TestAccess::lockCentreScreenY(mouse)};
        upkeep = {true, c.clipLost, c.cursorOutside};
        clipsBefore = clipCalls;
        movesBefore = cursorMoves.size();
      } else if (frames == 4) {
        upkeep.active = false;
        clipsAfter = clipCalls;
        askedAgain = askedClip;
        movesAfter.assign(cursorMoves.begin() + static_cast<std::ptrdiff_t>(movesBefore),
                          cursorMoves.end());
        ::PostMessageA(a.window, WM_CLOSE, 0, 0);
      }
    };
    EXPECT_EQ(0, app.run());
    mouse.setCursorMode(CursorMode::kNormal);
    ASSERT_EQ(4, frames);
    ASSERT_TRUE(lockedBefore) << "the lock was not in effect before the platform lost it";
    if (!c.takenAgain) {
      EXPECT_EQ(clipsBefore, clipsAfter);
      EXPECT_TRUE(movesAfter.empty());
      continue;
    }
    EXPECT_EQ(clipsBefore + 1, clipsAfter);
    EXPECT_TRUE(sameRect(lock, askedAgain));
    EXPECT_FALSE(movesAfter.empty()) << "no move to the centre";
    if (!movesAfter.empty()) {
      EXPECT_EQ(centre.x, movesAfter.back().x);
      EXPECT_EQ(centre.y, movesAfter.back().y);
    }
  }
}

TEST_F(CursorModes, ARefusedConfinementLeavesTheModeHidden) {
  ScopedOverride<decltype(PlatformCalls::ClipCursor)> clip{sys().ClipCursor, &refuseClip};
  mouse.setCursorMode(CursorMode::kLocked);
  ASSERT_TRUE(mouse.acquire(app.window));
  EXPECT_FALSE(mouse.cursorLocked());
  EXPECT_EQ(CursorMode::kHidden, mouse.cursorMode());
  EXPECT_TRUE(sameRect(freeClip, currentClip()));
  // Still hidden over the client area.
  EXPECT_TRUE(TestAccess::hidesCursorFor(mouse, HTCLIENT));
}

TEST_F(CursorModes, ValuesOutsideTheEnumActAsNormal) {
  clipCalls = 0;
  ASSERT_TRUE(mouse.acquire(app.window));
  for (const int value : {3, 7, 255}) {
    mouse.setCursorMode(static_cast<CursorMode>(value));
    EXPECT_EQ(CursorMode::kNormal, mouse.cursorMode()) << value;
    EXPECT_FALSE(TestAccess::hidesCursorFor(mouse, HTCLIENT)) << value;
  }
  EXPECT_EQ(0, clipCalls);
}

TEST_F(CursorModes, HidingModesAnswerSetCursorOverTheClientArea) {
  ASSERT_TRUE(mouse.acquire(app.window));
  const struct {
    CursorMode mode;
    WORD hitTest;
    bool answered;
  } cases[] = {{CursorMode::kNormal, HTCLIENT, false},
               {CursorMode::kHidden, HTCLIENT, true},
               {CursorMode::kHidden, HTCAPTION, false},
               {CursorMode::kLocked, HTCLIENT, true}};
  for (const auto& c : cases) {
    mouse.setCursorMode(c.mode);
    app.messages.clear();
    const LRESULT result =
        ::SendMessageA(app.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(app.window),
                       MAKELPARAM(c.hitTest, WM_MOUSEMOVE));
    EXPECT_EQ(c.answered, !app.sawMessage(WM_SETCURSOR)) << static_cast<int>(c.mode);
    if (c.answered) {
      EXPECT_EQ(TRUE, result);
    }
  }
  // Released (inactive), the cursor shows again over the window.
  mouse.setCursorMode(CursorMode::kHidden);
  mouse.release();
  EXPECT_FALSE(TestAccess::hidesCursorFor(mouse, HTCLIENT));
}

}  // namespace
}  // namespace velmora
