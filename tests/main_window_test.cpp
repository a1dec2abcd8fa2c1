// The main window on the real platform: its class, placement and styles, and how each message
// reaches (or skips) onWindowMessage, sent with SendMessageA or posted and dispatched.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "input/KeyboardInput.h"
#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"
#include "support/MessageSender.h"
#include "support/TestAccess.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

struct ClientArea {
  POINT origin;
  int width;
  int height;
};

ClientArea clientAreaOf(HWND window) {
  RECT client = {};
  ::GetClientRect(window, &client);
  POINT origin = {0, 0};
  ::ClientToScreen(window, &origin);
  return {origin, client.right - client.left, client.bottom - client.top};
}

TEST(MainWindow, HiddenHalfScreenClientCentredOnTheDisplay) {
  ASSERT_EQ(1920, ::GetSystemMetrics(SM_CXSCREEN));
  ASSERT_EQ(1080, ::GetSystemMetrics(SM_CYSCREEN));
  TestApplication app;
  app.windowTitle = "Main window test";
  ASSERT_TRUE(app.createMainWindow());

  const ClientArea area = clientAreaOf(app.window);
  EXPECT_EQ(480, area.origin.x);
  EXPECT_EQ(270, area.origin.y);
  EXPECT_EQ(960, area.width);
  EXPECT_EQ(540, area.height);
  EXPECT_EQ(960, app.clientWidth);
  EXPECT_EQ(540, app.clientHeight);

  EXPECT_FALSE(::IsWindowVisible(app.window));
  EXPECT_EQ(0x06CA0000, ::GetWindowLongA(app.window, GWL_STYLE) & 0x06CA0000);
  EXPECT_EQ(0, ::GetWindowLongA(app.window, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX));
  EXPECT_EQ(0x300, ::GetWindowLongA(app.window, GWL_EXSTYLE) & 0x300);
  char title[64] = {};
  ::GetWindowTextA(app.window, title, sizeof title);
  EXPECT_STREQ("Main window test", title);
  char className[64] = {};
  ::GetClassNameA(app.window, className, sizeof className);
  EXPECT_STREQ("GL3ApplicationWindowClass", className);

  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&app), ::GetWindowLongPtrA(app.window, GWLP_USERDATA));
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) find no object and go to DefWindowProcA.
  ASSERT_FALSE(app.messages.empty());
  EXPECT_EQ(static_cast<UINT>(WM_NCCREATE), app.messages.front().message);
}

std::pair<int, int> scriptedScreen;
int WINAPI scriptedMetrics(int index) {
  if (index == SM_CXSCREEN) return scriptedScreen.first;
  if (index == SM_CYSCREEN) return scriptedScreen.second;
  return realPlatformCalls().GetSystemMetrics(index);
}

TEST(MainWindow, PlacementFollowsOtherScreenSizes) {
  const struct {
    int screenWidth, screenHeight, left, top, width, height;
  } cases[] = {{801, 601, 200, 150, 400, 300}, {799, 599, 200, 150, 399, 299}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenWidth << " x " << c.screenHeight);
    scriptedScreen = {c.screenWidth, c.screenHeight};
    ScopedOverride metrics(sys().GetSystemMetrics, &scriptedMetrics);
    TestApplication app;
    ASSERT_TRUE(app.createMainWindow());
    const ClientArea area = clientAreaOf(app.window);
    EXPECT_EQ(c.left, area.origin.x);
    EXPECT_EQ(c.top, area.origin.y);
    EXPECT_EQ(c.width, area.width);
    EXPECT_EQ(c.height, area.height);
    EXPECT_EQ(c.width, app.clientWidth);
    EXPECT_EQ(c.height, app.clientHeight);
  }
}

// Any program on the desktop can send WM_NCCREATE to the live window, with any creation
// parameter: the window stays bound to its object, answers messages and still ends the loop.
TEST(MainWindow, ForgedCreationMessageLeavesTheWindowBound) {
  const struct {
    const char* name;
    bool fromAnotherProcess;
    ULONG_PTR createParams;
  } cases[] = {
      {"this thread, no object", false, 0},
      {"another process, no object", true, 0},
      {"this thread, a stray pointer", false, 0x12345678},
      {"another process, a stray pointer", true, 0x12345678},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApplication app;
    ASSERT_TRUE(app.createMainWindow());
    if (c.fromAnotherProcess) {
      const std::string window = hexText(reinterpret_cast<ULONG_PTR>(app.window));
      EXPECT_EQ(0, runMessageSender(window + " nccreate " + hexText(c.createParams)));
    } else {
      CREATESTRUCTA creation = {};
      creation.lpCreateParams = reinterpret_cast<LPVOID>(c.createParams);
      creation.lpszName = "forged";
      creation.lpszClass = app.windowClass.lpszClassName;
      ::SendMessageA(app.window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation));
    }
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&app), ::GetWindowLongPtrA(app.window, GWLP_USERDATA));

    app.messages.clear();
    ::SendMessageA(app.window, WM_APP, 3, 4);
    EXPECT_TRUE(app.sawMessage(WM_APP, 3));

    app.exitCode = 6;
    ::SendMessageA(app.window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(app.window));
    MSG quit = {};
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(6u, quit.wParam);
  }
}

// A hidden main window; the commands whose default processing would open a modal loop are
// answered by the test instead.
class Routing : public testing::Test {
 protected:
  void SetUp() override {
    app.atMessage = [](TestApplication&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_SYSCOMMAND) return 0;
      return std::nullopt;
    };
    ASSERT_TRUE(app.createMainWindow());
    app.messages.clear();
  }

  LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(app.window, message, wParam, lParam);
  }

  TestApplication app;
};

TEST_F(Routing, SwallowedMessagesNeverReachTheHook) {
  const struct {
    const char* name;
    UINT message;
    WPARAM wParam;
  } swallowed[] = {
      {"WM_SYSKEYDOWN", WM_SYSKEYDOWN, VK_MENU},
      {"WM_SYSKEYUP", WM_SYSKEYUP, VK_MENU},
      {"SC_KEYMENU", WM_SYSCOMMAND, SC_KEYMENU},
      {"SC_SCREENSAVE", WM_SYSCOMMAND, SC_SCREENSAVE},
  };
  for (const auto& c : swallowed) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0, send(c.message, c.wParam, 0));
    EXPECT_TRUE(app.messages.empty());
  }
  // The comparison is on the whole wParam: a low bit set makes another command.
  const WPARAM forwarded[] = {SC_KEYMENU + 1, SC_SCREENSAVE + 1, SC_CLOSE};
  for (WPARAM command : forwarded) {
    send(WM_SYSCOMMAND, command, 0);
    EXPECT_TRUE(app.sawMessage(WM_SYSCOMMAND, command)) << std::hex << command;
  }
}

TEST(MainWindow, AltF4ClosesTheWindow) {
  TestApplication app;
  app.exitCode = 4;
  app.atUpdate = [](TestApplication& a) {
    if (a.count(TestApplication::Hook::kUpdate) == 1) {
      // F4 with the context code (Alt held), as the platform sends it.
      ::SendMessageA(a.window, WM_SYSKEYDOWN, VK_F4, (KF_ALTDOWN << 16) | 0x003E0001);
    }
  };
  EXPECT_EQ(4, app.run());
  EXPECT_FALSE(app.overran());
  // Through the default procedure: the close command and WM_CLOSE, not the key itself.
  EXPECT_TRUE(app.sawMessage(WM_SYSCOMMAND, SC_CLOSE));
  EXPECT_TRUE(app.sawMessage(WM_CLOSE));
  EXPECT_FALSE(app.sawMessage(WM_SYSKEYDOWN));
}

TEST_F(Routing, DestroyPostsQuitWithTheExitCodeAndIsNotForwarded) {
  app.exitCode = 9;
  EXPECT_EQ(0, send(WM_DESTROY, 0, 0));
  EXPECT_FALSE(app.sawMessage(WM_DESTROY));
  MSG quit = {};
  ASSERT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(9u, quit.wParam);
}

TEST_F(Routing, CharIsRecordedWholeAndForwarded) {
  send(WM_CHAR, 'x', 0);
  EXPECT_EQ(static_cast<std::uint32_t>('x'), KeyboardInput::instance().lastChar);
  EXPECT_TRUE(app.sawMessage(WM_CHAR, 'x'));
  send(WM_CHAR, 0x12345678, 0);
  EXPECT_EQ(0x12345678u, KeyboardInput::instance().lastChar);
}

TEST_F(Routing, SizeTakesTheUnsignedHalvesAndIsForwarded) {
  const struct {
    LPARAM lParam;
    int width, height;
  } cases[] = {
      {MAKELPARAM(960, 720), 960, 720}, {0, 0, 0}, {MAKELPARAM(0xFFFF, 0x8000), 65535, 32768}};
  for (const auto& c : cases) {
    app.messages.clear();
    send(WM_SIZE, SIZE_RESTORED, c.lParam);
    EXPECT_EQ(c.width, app.clientWidth);
    EXPECT_EQ(c.height, app.clientHeight);
    EXPECT_TRUE(app.sawMessage(WM_SIZE));
  }
}

// The platform's foreground window, as the test has it.
HWND scriptedForeground = nullptr;
HWND WINAPI scriptedGetForegroundWindow() { return scriptedForeground; }

// Without an answer from the platform (no foreground window), wParam decides.
TEST_F(Routing, ActivationAcquiresAndReleasesTheMouse) {
  scriptedForeground = nullptr;
  ScopedOverride foreground(sys().GetForegroundWindow, &scriptedGetForegroundWindow);
  MouseInput& mouse = MouseInput::instance();
  send(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(app.isActive);
  EXPECT_EQ(app.window, mouse.targetWindow);
  EXPECT_TRUE(app.sawMessage(WM_ACTIVATE, WA_ACTIVE));

  // The minimised flag in the high half: neither the flag nor the mouse changes.
  for (WPARAM minimised : {WPARAM{MAKEWPARAM(WA_INACTIVE, 1)}, WPARAM{MAKEWPARAM(WA_ACTIVE, 1)},
                           WPARAM{MAKEWPARAM(WA_CLICKACTIVE, 1)}}) {
    send(WM_ACTIVATE, minimised, 0);
    EXPECT_TRUE(app.isActive) << std::hex << minimised;
    EXPECT_EQ(app.window, mouse.targetWindow) << std::hex << minimised;
    EXPECT_TRUE(app.sawMessage(WM_ACTIVATE, minimised));
  }

  send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(app.isActive);
  EXPECT_EQ(nullptr, mouse.targetWindow);
  EXPECT_FALSE(::IsIconic(app.window)) << "a framed window is not minimised on deactivation";

  send(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
  EXPECT_FALSE(app.isActive);
  EXPECT_EQ(nullptr, mouse.targetWindow);

  send(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_TRUE(app.isActive);
  EXPECT_EQ(app.window, mouse.targetWindow);
  send(WM_ACTIVATE, WA_INACTIVE, 0);
}

HWND targetWhenMinimised = reinterpret_cast<HWND>(-1);
int minimiseCalls = 0;
BOOL WINAPI recordingShowWindow(HWND window, int command) {
  if (command == SW_MINIMIZE) {
    ++minimiseCalls;
    targetWhenMinimised = MouseInput::instance().targetWindow;
  }
  return realPlatformCalls().ShowWindow(window, command);
}

TEST_F(Routing, DeactivationInFullScreenMinimisesBeforeReleasingTheMouse) {
  ScopedOverride foreground(sys().GetForegroundWindow, &scriptedGetForegroundWindow);
  scriptedForeground = app.window;
  send(WM_ACTIVATE, WA_ACTIVE, 0);
  app.isFullScreen = true;
  ScopedOverride showWindow(sys().ShowWindow, &recordingShowWindow);
  scriptedForeground = ::GetDesktopWindow();
  send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(1, minimiseCalls);
  EXPECT_EQ(app.window, targetWhenMinimised);
  EXPECT_TRUE(::IsIconic(app.window));
  EXPECT_EQ(nullptr, MouseInput::instance().targetWindow);
  EXPECT_FALSE(app.isActive);
  EXPECT_TRUE(app.isFullScreen);
}

// Any program can send or post WM_ACTIVATE: the platform's foreground window decides what it
// does. A deactivation of the window in front changes nothing; once another window is in front,
// any WM_ACTIVATE (the one with the minimised flag that comes while the window is minimised
// among them) deactivates it, and an activation does not make it active; the frame loop asks
// again once the queue is empty.
TEST_F(Routing, ForegroundWindowDecidesActivation) {
  ScopedOverride foreground(sys().GetForegroundWindow, &scriptedGetForegroundWindow);
  MouseInput& mouse = MouseInput::instance();
  HWND elsewhere = ::GetDesktopWindow();
  const struct {
    const char* name;
    HWND foreground;
    WPARAM wParam;
    bool active;
  } steps[] = {
      {"activated in front", app.window, WA_ACTIVE, true},
      {"a deactivation sent to the window in front", app.window, WA_INACTIVE, true},
      {"a minimised deactivation sent to the window in front", app.window,
       MAKEWPARAM(WA_INACTIVE, 1), true},
      {"deactivated while minimised, another window in front", elsewhere,
       MAKEWPARAM(WA_INACTIVE, 1), false},
      {"an activation sent while another window is in front", elsewhere, WA_ACTIVE, false},
      {"a click activation sent while another window is in front", elsewhere, WA_CLICKACTIVE,
       false},
      {"a deactivation sent while the window is in front again", app.window, WA_INACTIVE, true},
      {"deactivated, another window in front", elsewhere, WA_INACTIVE, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    scriptedForeground = step.foreground;
    app.messages.clear();
    send(WM_ACTIVATE, step.wParam, 0);
    EXPECT_EQ(step.active, app.isActive);
    EXPECT_EQ(step.active ? app.window : nullptr, mouse.targetWindow);
    EXPECT_TRUE(app.sawMessage(WM_ACTIVATE, step.wParam));
  }
  // The platform switched after the message: the frame loop's question once the queue is empty.
  scriptedForeground = app.window;
  TestAccess::confirmActivation(app);
  EXPECT_TRUE(app.isActive);
  scriptedForeground = elsewhere;
  TestAccess::confirmActivation(app);
  EXPECT_FALSE(app.isActive);
  EXPECT_EQ(nullptr, mouse.targetWindow);
  // No answer: nothing changes.
  scriptedForeground = nullptr;
  TestAccess::confirmActivation(app);
  EXPECT_FALSE(app.isActive);
}

// Losing the keyboard focus forgets the keys held as the messages told: their releases go to
// another window.
TEST_F(Routing, KillFocusForgetsTheHeldKeys) {
  KeyboardInput& keys = KeyboardInput::instance();
  send(WM_KEYDOWN, 'A', 0x001E0001);
  TestAccess::takeFrameSnapshot(keys);
  ASSERT_TRUE(keys.frameKeyDown('A'));
  send(WM_KILLFOCUS, 0, 0);
  TestAccess::takeFrameSnapshot(keys);
  EXPECT_FALSE(keys.frameKeyDown('A'));
  EXPECT_TRUE(app.sawMessage(WM_KILLFOCUS));
}

// A window that is going is active no more, even when the platform still has it in front.
TEST_F(Routing, DestroyedWindowBecomesInactive) {
  scriptedForeground = app.window;
  ScopedOverride foreground(sys().GetForegroundWindow, &scriptedGetForegroundWindow);
  send(WM_ACTIVATE, WA_ACTIVE, 0);
  ASSERT_TRUE(app.isActive);
  ASSERT_EQ(app.window, MouseInput::instance().targetWindow);
  send(WM_DESTROY, 0, 0);
  EXPECT_FALSE(app.isActive);
  EXPECT_EQ(nullptr, MouseInput::instance().targetWindow);
  MSG quit = {};
  EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// The key states as the platform has them: the thread's, and the keys down now.
bool escapeInThreadState = false;
bool escapeHeldNow = false;
BOOL WINAPI scriptedKeyboardState(PBYTE state) {
  for (int key = 0; key < 256; ++key) {
    state[key] = key == VK_ESCAPE && escapeInThreadState ? 0x80 : 0;
  }
  return TRUE;
}
SHORT WINAPI scriptedAsyncKeyState(int key) {
  return key == VK_ESCAPE && escapeHeldNow ? static_cast<SHORT>(0x8000) : 0;
}

// A key held through the activation (the Escape that closed the window in front) is no press, not
// even when the thread's states learn of it only later, from its repeats; once it has been let go,
// the next press counts.
TEST_F(Routing, KeyHeldThroughActivationIsNoPress) {
  ScopedOverride foreground(sys().GetForegroundWindow, &scriptedGetForegroundWindow);
  ScopedOverride keyboard(sys().GetKeyboardState, &scriptedKeyboardState);
  ScopedOverride async(sys().GetAsyncKeyState, &scriptedAsyncKeyState);
  KeyboardInput& keys = KeyboardInput::instance();
  const struct {
    const char* name;
    bool threadState, heldNow, activateFirst, pressed;
  } steps[] = {
      {"up before the deactivation", false, false, false, false},
      {"pressed while another window had the focus: activated", false, true, true, false},
      {"its repeats reach the thread", true, true, false, false},
      {"still held", true, true, false, false},
      {"let go", false, false, false, false},
      {"pressed again", true, true, false, true},
      {"held", true, true, false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    escapeInThreadState = step.threadState;
    escapeHeldNow = step.heldNow;
    if (step.activateFirst) {
      scriptedForeground = app.window;
      send(WM_ACTIVATE, WA_ACTIVE, 0);
      ASSERT_TRUE(app.isActive);
    } else {
      keys.snapshot();
    }
    EXPECT_EQ(step.pressed, keys.keyPressed(VK_ESCAPE));
    EXPECT_EQ(step.threadState, keys.keyDown(VK_ESCAPE));
  }
  scriptedForeground = ::GetDesktopWindow();
  send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(app.isActive);
}

TEST_F(Routing, MouseSeesMessagesBeforeTheHook) {
  std::int32_t cursorXSeen = -1;
  std::int32_t wheelSeen = 0;
  app.atMessage = [&](TestApplication&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_MOUSEMOVE) cursorXSeen = MouseInput::instance().cursorX;
    if (message == WM_MOUSEWHEEL) wheelSeen = MouseInput::instance().wheelTotal;
    return std::nullopt;
  };
  const std::int32_t wheelBefore = MouseInput::instance().wheelTotal;
  send(WM_MOUSEMOVE, 0, MAKELPARAM(123, 45));
  send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(123, cursorXSeen);
  EXPECT_EQ(wheelBefore + WHEEL_DELTA, wheelSeen);
}

TEST_F(Routing, OtherMessagesAreForwardedWithTheirResult) {
  app.atMessage = [](TestApplication&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_APP) return 77;
    return std::nullopt;
  };
  EXPECT_EQ(77, send(WM_APP, 1, 2));
  ASSERT_EQ(1u, app.messages.size());
  EXPECT_EQ(1u, app.messages[0].wParam);
  EXPECT_EQ(2, app.messages[0].lParam);
}

}  // namespace
}  // namespace velmora
