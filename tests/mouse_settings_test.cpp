// The mouse's cursor setting changed through configure on a real window and the real cursor
// display count: a change while acquired waits for release, so the count always comes back.
#include <gtest/gtest.h>

#include <windows.h>

#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"

namespace velmora {
namespace {

// The cursor display count, unchanged by asking.
int cursorDisplayCount() {
  ::ShowCursor(FALSE);
  return ::ShowCursor(TRUE);
}

int showCursorCalls = 0;

int WINAPI countShowCursor(BOOL show) {
  ++showCursorCalls;
  return realPlatformCalls().ShowCursor(show);
}

MouseSettings withCursorVisible(bool visible) {
  MouseSettings settings;
  settings.cursorVisible = visible;
  return settings;
}

class MouseSettingsOnAWindow : public testing::Test {
 protected:
  void SetUp() override {
    static const ATOM windowClassAtom = [] {
      WNDCLASSEXA windowClass = {};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = &::DefWindowProcA;
      windowClass.hInstance = ::GetModuleHandleA(nullptr);
      windowClass.lpszClassName = "MouseSettingsTestWindow";
      return ::RegisterClassExA(&windowClass);
    }();
    ASSERT_NE(0, windowClassAtom);
    // Never shown: raw-input registration needs only the handle, and it closes at once.
    window_ = ::CreateWindowExA(0, "MouseSettingsTestWindow", "mouse", WS_OVERLAPPEDWINDOW, 20, 20,
                                300, 200, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, window_);
    // Shown, and no hiding left over: a release shows the cursor until the count is back at 0.
    ASSERT_EQ(0, cursorDisplayCount());
  }

  void TearDown() override {
    if (window_ != nullptr) ::DestroyWindow(window_);
  }

  HWND window_ = nullptr;
};

TEST_F(MouseSettingsOnAWindow, ShowingTheCursorWhileHiddenWaitsForRelease) {
  MouseInput mouse;
  mouse.configure(withCursorVisible(false));
  ASSERT_TRUE(mouse.acquire(window_));
  EXPECT_LT(cursorDisplayCount(), 0);

  mouse.configure(withCursorVisible(true));
  EXPECT_LT(cursorDisplayCount(), 0);  // still hidden for this acquisition
  EXPECT_TRUE(mouse.settings().cursorVisible);

  mouse.release();
  EXPECT_EQ(0, cursorDisplayCount());
  EXPECT_TRUE(mouse.cursorVisible);

  // From the next acquisition on the cursor stays shown, and nothing touches the count.
  showCursorCalls = 0;
  ScopedOverride count(sys().ShowCursor, &countShowCursor);
  ASSERT_TRUE(mouse.acquire(window_));
  mouse.release();
  EXPECT_EQ(0, showCursorCalls);
  EXPECT_EQ(0, cursorDisplayCount());
}

TEST_F(MouseSettingsOnAWindow, HidingTheCursorWhileShownActsAtTheNextAcquire) {
  MouseInput mouse;
  ASSERT_TRUE(mouse.acquire(window_));
  mouse.configure(withCursorVisible(false));
  EXPECT_EQ(0, cursorDisplayCount());

  mouse.release();  // this acquisition hid nothing, so it shows nothing
  EXPECT_EQ(0, cursorDisplayCount());
  EXPECT_FALSE(mouse.cursorVisible);

  ASSERT_TRUE(mouse.acquire(window_));
  EXPECT_LT(cursorDisplayCount(), 0);
  mouse.release();
  EXPECT_EQ(0, cursorDisplayCount());
}

TEST_F(MouseSettingsOnAWindow, ReleasedMouseFollowsTheSettingAtOnce) {
  MouseInput mouse;
  mouse.configure(withCursorVisible(false));
  mouse.configure(withCursorVisible(true));
  ASSERT_TRUE(mouse.acquire(window_));
  EXPECT_EQ(0, cursorDisplayCount());
  mouse.release();

  mouse.configure(withCursorVisible(false));
  ASSERT_TRUE(mouse.acquire(window_));
  EXPECT_LT(cursorDisplayCount(), 0);
  mouse.release();
  EXPECT_EQ(0, cursorDisplayCount());
}

}  // namespace
}  // namespace velmora
