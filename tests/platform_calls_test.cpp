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

// The frame loop's one wait row serves its plain wait too: without flags it answers as
// MsgWaitForMultipleObjects does, a message that arrived since the queue was last looked at ending
// it and one already seen not; with MWMO_INPUTAVAILABLE one already seen ends it as well.
TEST(PlatformCalls, TheWaitRowWithoutFlagsAnswersAsThePlainWait) {
  enum class Queue { kEmpty, kNewMessage, kSeenMessage };
  const struct {
    const char* name;
    Queue queue;
    DWORD plain, rowWithoutFlags, rowWithInputAvailable;
  } cases[] = {
      {"empty", Queue::kEmpty, WAIT_TIMEOUT, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"a new message", Queue::kNewMessage, WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"a message already seen", Queue::kSeenMessage, WAIT_TIMEOUT, WAIT_TIMEOUT, WAIT_OBJECT_0},
  };
  constexpr UINT kMessage = WM_APP + 7;
  auto prepare = [](Queue queue) {
    MSG message = {};
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    if (queue != Queue::kEmpty) {
      ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), kMessage, 0, 0));
    }
    if (queue == Queue::kSeenMessage) {
      ASSERT_TRUE(::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.queue);
    EXPECT_EQ(c.plain, ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT));
    prepare(c.queue);
    EXPECT_EQ(c.rowWithoutFlags, sys().MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0));
    prepare(c.queue);
    EXPECT_EQ(c.rowWithInputAvailable,
              sys().MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE));
  }
  MSG message = {};
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
}  // namespace velmora
