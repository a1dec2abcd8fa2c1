// The table of platform calls: real by default, one entry replaced for a scope and put back after.
#include <gtest/gtest.h>

#include "platform/PlatformCalls.h"

namespace velmora {
namespace {

// Any index but SM_CXSCREEN gets 601, so the two different answers show that the index reaches the
// replacement.
int WINAPI scriptedMetrics(int index) { return index == SM_CXSCREEN ? 801 : 601; }

TEST(PlatformCalls, OverrideLastsForItsScopeOnly) {
  const int realWidth = sys().GetSystemMetrics(SM_CXSCREEN);
  EXPECT_GT(realWidth, 0);
  {
    ScopedOverride metrics(sys().GetSystemMetrics, &scriptedMetrics);
    EXPECT_EQ(801, sys().GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(601, sys().GetSystemMetrics(SM_CYSCREEN));
  }
  EXPECT_EQ(realWidth, sys().GetSystemMetrics(SM_CXSCREEN));
  // Equal widths alone would not prove that the entry is the system's function again, so the
  // addresses are compared too.
  EXPECT_EQ(&::GetSystemMetrics, sys().GetSystemMetrics);
}

TEST(PlatformCalls, RealWindowThroughTheTable) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  // The default procedure accepts the creation messages, so the window needs no procedure of its
  // own.
  windowClass.lpfnWndProc = sys().DefWindowProcA;
  windowClass.hInstance = sys().GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "PlatformCallsTestClass";
  ASSERT_NE(0, sys().RegisterClassExA(&windowClass));
  // Without WS_VISIBLE the window is created hidden.
  HWND window = sys().CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0,
                                      100, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(nullptr, window);
  RECT client = {};
  EXPECT_TRUE(sys().GetClientRect(window, &client));
  EXPECT_TRUE(sys().DestroyWindow(window));
  // This has to follow DestroyWindow, because a class cannot be unregistered while a window of it
  // exists.
  EXPECT_TRUE(sys().UnregisterClassA(windowClass.lpszClassName, windowClass.hInstance));
}

}  // namespace
}  // namespace velmora
