// Nothing that runs per frame or per message allocates: the frame timer, the snapshots (game pads
// included, connected and absent) and the mouse's message feed, raw-input records included. Shown
// with the counting allocation functions.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "input/GamepadInput.h"
#include "input/KeyboardInput.h"
#include "input/MouseInput.h"
#include "loop/FrameTimer.h"
#include "platform/PlatformCalls.h"
#include "support/AllocationCounter.h"
#include "support/ScriptedGamepads.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

UINT WINAPI scriptedMouseRecord(HRAWINPUT, UINT, LPVOID data, PUINT, UINT) {
  RAWINPUT record = {};
  record.header.dwType = RIM_TYPEMOUSE;
  record.data.mouse.lLastX = 3;
  record.data.mouse.lLastY = -1;
  std::memcpy(data, &record, sizeof record);
  return sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE);
}

TEST(InputAllocations, TheCounterSeesAllocations) {
  volatile std::size_t length = 100;
  AllocationScope allocations;
  std::vector<int> values(length);
  values[0] = 1;
  const std::size_t counted = allocations.count();
  EXPECT_EQ(1u, counted);
  EXPECT_EQ(1, values[0]);
}

TEST(InputAllocations, FrameTimerAllocatesNothing) {
  float sum = 0.0f;
  AllocationScope allocations;
  for (int frame = 0; frame < 200; ++frame) {
    sum += frameElapsedSeconds();
  }
  const std::size_t counted = allocations.count();
  EXPECT_EQ(0u, counted);
  EXPECT_GE(sum, 0.0f);
}

TEST(InputAllocations, SnapshotsAllocateNothing) {
  KeyboardInput& keyboard = KeyboardInput::instance();
  MouseInput& mouse = MouseInput::instance();
  AllocationScope allocations;
  for (int step = 0; step < 200; ++step) {
    mouse.snapshot();
    keyboard.snapshot();
  }
  const std::size_t counted = allocations.count();
  EXPECT_EQ(0u, counted);
}

TEST(InputAllocations, GamepadSnapshotsAllocateNothing) {
  ScriptedGamepads scripted;
  scripted.pads[0].connected = true;
  scripted.pads[2].connected = true;
  GamepadInput pads;
  // The first snapshot loads the library; the steps after it are what every frame does.
  pads.snapshot();
  AllocationScope allocations;
  for (int step = 0; step < 200; ++step) {
    scripted.now += 17;
    scripted.pads[0].gamepad.wButtons = static_cast<WORD>(step % 2 == 0 ? XINPUT_GAMEPAD_A : 0);
    scripted.pads[2].gamepad.sThumbLX = static_cast<SHORT>(step * 100);
    pads.snapshot();
    if (step == 100) {
      pads.devicesChanged();
    }
  }
  const std::size_t counted = allocations.count();
  EXPECT_EQ(0u, counted);
  // The scripted pads were read: connected ones at every step; an absent one at the first, a
  // second later (tick 2003), after the device change (2734) and a second after that (3737).
  EXPECT_EQ(201, scripted.pads[0].asked);
  EXPECT_TRUE(pads.connected(2));
  EXPECT_EQ(4, scripted.pads[1].asked);
}

TEST(InputAllocations, MouseMessagesAllocateNothing) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &::DefWindowProcA;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "InputAllocationTestWindow";
  ASSERT_NE(0, ::RegisterClassExA(&windowClass));
  HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                  100, nullptr, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(nullptr, window);

  MouseInput& mouse = MouseInput::instance();
  AllocationScope allocations;
  const bool acquired = mouse.acquire(window);
  for (int message = 0; message < 100; ++message) {
    mouse.handleMessage(WM_INPUT, RIM_INPUT, 0x13572468);  // the real read fails
    {
      ScopedOverride record(sys().GetRawInputData, &scriptedMouseRecord);
      mouse.handleMessage(WM_INPUT, RIM_INPUT, 0x2468);
    }
    mouse.handleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(message, 2 * message));
    mouse.handleMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  }
  mouse.release();
  const std::size_t counted = allocations.count();
  EXPECT_EQ(0u, counted);
  EXPECT_TRUE(acquired);
  EXPECT_NEAR(3.0, mouse.deltaX, 1e-4);  // the scripted records did arrive
  EXPECT_EQ(99, mouse.cursorX);
  EXPECT_EQ(100 * WHEEL_DELTA, mouse.wheelTotal);
  ::DestroyWindow(window);
}

// The main window's own event messages, each handled with its hook: no allocation either.
TEST(InputAllocations, WindowEventMessagesAllocateNothing) {
  TestApplication app;
  app.resizable = true;
  // The test application records forwarded messages; room for all of them beforehand.
  app.messages.reserve(4096);
  app.resizes.reserve(1024);
  app.atCloseRequest = [](TestApplication&) { return false; };
  std::vector<std::uint8_t> pixels(16 * 16 * 4, 255);
  std::size_t counted = 1;
  bool cursorMade = false;
  app.atRender = [&](TestApplication& a) {
    cursorMade = mouse.setCustomCursor(16, 16, pixels.data(), 0, 0);
    {
      AllocationScope allocations;
      for (int i = 0; i < 100; ++i) {
        ::SendMessageA(a.window, WM_MOUSEMOVE, 0, MAKELPARAM(i, i));
        ::SendMessageA(a.window, WM_MOUSELEAVE, 0, 0);
        ::SendMessageA(a.window, WM_MOVE, 0, MAKELPARAM(100 + i, 50));
        ::SendMessageA(a.window, WM_SETFOCUS, 0, 0);
        ::SendMessageA(a.window, WM_KILLFOCUS, 0, 0);
        ::SendMessageA(a.window, WM_SIZE, i % 3, MAKELPARAM(640, 480));
        ::SendMessageA(a.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(a.window),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        ::SendMessageA(a.window, WM_CLOSE, 0, 0);
        ::SendMessageA(a.window, WM_DROPFILES, 0, 0);
      }
      counted = allocations.count();
    }
    mouse.setCursorShape(CursorShape::kArrow);
    a.requestClose(0);
  };
  EXPECT_EQ(0, app.run());
  EXPECT_TRUE(cursorMade);
  EXPECT_EQ(0u, counted);
}

}  // namespace
}  // namespace velmora
