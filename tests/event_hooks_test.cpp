// The event hooks on the real platform: the every-message hook ahead of everything, key, button,
// wheel and text events as the messages arrive, characters taken as UTF-16 by the frame loop while
// the ANSI procedure keeps its code page, and onFrame once per rendered frame before onRender.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "input/KeyboardInput.h"
#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"
#include "support/PlatformCallTrace.h"
#include "support/TestAccess.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

struct ButtonCall {
  MouseButton button;
  bool down;
  std::int32_t x;
  std::int32_t y;
  std::uint32_t modifiers = 0;  // mouse.buttonModifiers during the call
};

class EventApplication : public TestApplication {
 public:
  bool onAnyWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
    seen.push_back(message);
    if (answer && message == answer->first && wParam == answer->second) {
      result = kAnswer;
      return true;
    }
    return false;
  }
  void onKey(const KeyEvent& event) override { keys.push_back(event); }
  void onMouseButton(MouseButton button, bool down, std::int32_t x, std::int32_t y) override {
    buttons.push_back({button, down, x, y, MouseInput::instance().buttonModifiers});
  }
  void onScroll(float x, float y) override { scrolls.push_back({x, y}); }
  void onText(char32_t codePoint) override {
    text.push_back(codePoint);
    lastCharAtText.push_back(KeyboardInput::instance().lastChar);
  }
  void onFrame(float seconds) override {
    hooks.push_back(Hook::kNone);  // kNone marks onFrame in the hook order
    frameArgs.push_back(seconds);
    frameSecondsSeen.push_back(frameSeconds());
  }

  static constexpr LRESULT kAnswer = 0x5A5A;
  std::optional<std::pair<UINT, WPARAM>> answer;
  std::vector<UINT> seen;
  std::vector<KeyEvent> keys;
  std::vector<ButtonCall> buttons;
  std::vector<std::pair<float, float>> scrolls;
  std::vector<char32_t> text;
  std::vector<std::uint32_t> lastCharAtText;
  std::vector<float> frameArgs;
  std::vector<float> frameSecondsSeen;
};

class EventHooks : public testing::Test {
 protected:
  void SetUp() override {
    // The keyboard is the process's: what an earlier test's messages left held is forgotten.
    KeyboardInput& keyboard = KeyboardInput::instance();
    TestAccess::releaseReportedKeys(keyboard, [](const KeyEvent&) {});
    TestAccess::releaseHeldKeys(keyboard);
    ASSERT_TRUE(app.createMainWindow());
  }
  void TearDown() override { ::DestroyWindow(app.window); }

  LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
    app.seen.clear();
    app.messages.clear();
    return ::SendMessageA(app.window, message, wParam, lParam);
  }

  EventApplication app;
};

TEST_F(EventHooks, EveryMessageReachesTheHookFirstSystemKeysIncluded) {
  const UINT messages[] = {WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_SETCURSOR, WM_CHAR, WM_USER};
  for (const UINT message : messages) {
    send(message, VK_F10, 0);
    ASSERT_EQ(1u, app.seen.size()) << std::hex << message;
    EXPECT_EQ(message, app.seen.front());
  }
  // The system keys still never reach onWindowMessage, and the key event still arrives.
  send(WM_SYSKEYDOWN, VK_MENU, 0x20380001);
  EXPECT_TRUE(app.messages.empty());
  ASSERT_FALSE(app.keys.empty());
  EXPECT_EQ(VK_LMENU, app.keys.back().virtualKey);
  EXPECT_TRUE(app.keys.back().systemKey);
}

TEST_F(EventHooks, AnAnsweredMessageGoesNoFurther) {
  app.answer = std::make_pair(static_cast<UINT>(WM_CHAR), static_cast<WPARAM>('q'));
  KeyboardInput::instance().lastChar = 0;
  EXPECT_EQ(EventApplication::kAnswer, send(WM_CHAR, 'q', 0));
  EXPECT_EQ(0u, KeyboardInput::instance().lastChar);
  EXPECT_TRUE(app.messages.empty());
  EXPECT_TRUE(app.text.empty());
  // Not answered: the framework's handling follows as always.
  send(WM_CHAR, 'r', 0);
  EXPECT_EQ(static_cast<std::uint32_t>('r'), KeyboardInput::instance().lastChar);
  EXPECT_TRUE(app.sawMessage(WM_CHAR, 'r'));
  EXPECT_EQ(std::vector<char32_t>{U'r'}, app.text);
  // A destruction the hook answers posts no quit message.
  app.answer = std::make_pair(static_cast<UINT>(WM_DESTROY), static_cast<WPARAM>(0));
  EXPECT_EQ(EventApplication::kAnswer, send(WM_DESTROY, 0, 0));
  MSG quit = {};
  EXPECT_FALSE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(EventHooks, KeyEventsCarryPositionRepeatAndModifiers) {
  send(WM_KEYDOWN, 'A', 0x001E0001);
  send(WM_KEYDOWN, 'A', 0x401E0001);
  send(WM_KEYUP, VK_UP, static_cast<LPARAM>(0xC1480001u));
  ASSERT_EQ(3u, app.keys.size());
  EXPECT_EQ('A', app.keys[0].virtualKey);
  EXPECT_EQ(0x1E, app.keys[0].scanCode);
  EXPECT_TRUE(app.keys[0].down);
  EXPECT_FALSE(app.keys[0].repeat);
  EXPECT_TRUE(app.keys[1].repeat);
  EXPECT_EQ(0xE048, app.keys[2].scanCode);
  EXPECT_FALSE(app.keys[2].down);
  // Nothing is held on this thread: no modifier but the toggles the display may have on.
  for (const KeyEvent& event : app.keys) {
    EXPECT_EQ(0u, event.modifiers & (kModifierShift | kModifierControl | kModifierAlt));
  }
  // A key message is still forwarded as before.
  EXPECT_TRUE(app.sawMessage(WM_KEYUP, VK_UP));
}

HWND WINAPI noForegroundWindow() { return nullptr; }

// Keys and buttons held when another window takes the foreground are let go there: the window
// that saw them go down reports their releases as it becomes inactive.
TEST_F(EventHooks, DeactivationReleasesEveryKeyAndButtonReportedDown) {
  // Without a foreground window the message's wParam decides the activation.
  const ScopedOverride foreground(sys().GetForegroundWindow, &noForegroundWindow);
  send(WM_ACTIVATE, WA_ACTIVE, 0);
  ASSERT_TRUE(app.isActive);
  send(WM_KEYDOWN, VK_SHIFT, 0x002A0001);
  send(WM_KEYDOWN, 'A', 0x001E0001);
  send(WM_KEYDOWN, 'A', 0x401E0001);
  send(WM_KEYDOWN, VK_F13, 0);  // no scan code: known by its virtual key
  send(WM_KEYDOWN, 'B', 0x00300001);
  send(WM_KEYUP, 'B', static_cast<LPARAM>(0xC0300001u));
  send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(30, 40));
  send(WM_RBUTTONUP, MK_LBUTTON, MAKELPARAM(30, 40));
  // The capture is held while a button is down, so a release outside the window still comes here.
  EXPECT_EQ(app.window, ::GetCapture());
  app.keys.clear();
  app.buttons.clear();

  send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(app.isActive);
  EXPECT_EQ(nullptr, ::GetCapture());
  ASSERT_EQ(3u, app.keys.size());
  EXPECT_EQ('A', app.keys[0].virtualKey);
  EXPECT_EQ(0x1E, app.keys[0].scanCode);
  EXPECT_EQ(VK_LSHIFT, app.keys[1].virtualKey);
  EXPECT_EQ(VK_F13, app.keys[2].virtualKey);
  for (const KeyEvent& release : app.keys) {
    EXPECT_FALSE(release.down);
    EXPECT_FALSE(release.repeat);
    EXPECT_EQ(0u, release.modifiers);
  }
  ASSERT_EQ(1u, app.buttons.size());
  EXPECT_EQ(MouseButton::kLeft, app.buttons[0].button);
  EXPECT_FALSE(app.buttons[0].down);
  // Where the latest button event was.
  EXPECT_EQ(30, app.buttons[0].x);
  EXPECT_EQ(40, app.buttons[0].y);
  // Once released, nothing is owed any more.
  app.keys.clear();
  app.buttons.clear();
  send(WM_ACTIVATE, WA_ACTIVE, 0);
  send(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(app.keys.empty());
  EXPECT_TRUE(app.buttons.empty());
}

// The capture goes with the last button up; taking it again with the next press changes nothing
// that was reported.
TEST_F(EventHooks, CaptureIsHeldFromTheFirstPressToTheLastRelease) {
  send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2));
  EXPECT_EQ(app.window, ::GetCapture());
  send(WM_XBUTTONDOWN, MAKEWPARAM(MK_LBUTTON | MK_XBUTTON2, XBUTTON2), MAKELPARAM(3, 4));
  send(WM_LBUTTONUP, MK_XBUTTON2, MAKELPARAM(5, 6));
  EXPECT_EQ(app.window, ::GetCapture());
  send(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(7, 8));
  EXPECT_EQ(nullptr, ::GetCapture());
  send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(9, 10));
  EXPECT_EQ(app.window, ::GetCapture());
  send(WM_RBUTTONUP, 0, MAKELPARAM(9, 10));
  EXPECT_EQ(nullptr, ::GetCapture());
  // Each message gave its one event: letting the capture go released nothing twice.
  ASSERT_EQ(6u, app.buttons.size());
  const bool downs[] = {true, true, false, false, true, false};
  for (std::size_t i = 0; i < app.buttons.size(); ++i) {
    EXPECT_EQ(downs[i], app.buttons[i].down) << i;
  }
}

// Another window of the thread takes the capture (as a menu or a drag of another part of a program
// does): the buttons down are released then, and the capture stays where it went.
TEST_F(EventHooks, CaptureTakenAwayReleasesTheButtonsDown) {
  send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  send(WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, MAKELPARAM(30, 40));
  ASSERT_EQ(app.window, ::GetCapture());
  app.buttons.clear();
  const HWND other = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, other);
  ::SetCapture(other);
  ASSERT_EQ(2u, app.buttons.size());
  EXPECT_EQ(MouseButton::kLeft, app.buttons[0].button);
  EXPECT_EQ(MouseButton::kMiddle, app.buttons[1].button);
  for (const ButtonCall& release : app.buttons) {
    EXPECT_FALSE(release.down);
    EXPECT_EQ(30, release.x);
    EXPECT_EQ(40, release.y);
  }
  EXPECT_EQ(other, ::GetCapture());
  // Nothing is owed any more: the deactivation releases nothing and leaves the capture alone.
  app.buttons.clear();
  {
    const ScopedOverride foreground(sys().GetForegroundWindow, &noForegroundWindow);
    send(WM_ACTIVATE, WA_ACTIVE, 0);
    send(WM_ACTIVATE, WA_INACTIVE, 0);
  }
  EXPECT_TRUE(app.buttons.empty());
  EXPECT_EQ(other, ::GetCapture());
  ::ReleaseCapture();
  ::DestroyWindow(other);
}

// Pumps the thread's messages until `done` holds, for at most `seconds`; returns whether it held.
template <typename Condition>
bool pumpUntil(Condition done, double seconds) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > static_cast<DWORD>(seconds * 1000)) {
      return false;
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  return true;
}

// Pointer input as the display gives it: a move to the screen point, then the button flags there.
void sendPointer(int x, int y, DWORD buttonFlags) {
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT input[2] = {};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dx = static_cast<LONG>((x * 65535LL + width / 2) / (width - 1));
  input[0].mi.dy = static_cast<LONG>((y * 65535LL + height / 2) / (height - 1));
  input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = buttonFlags;
  ASSERT_EQ(2u, ::SendInput(2, input, sizeof(INPUT)));
}

// A button pressed in the window and let go outside it: the platform sends the release to the
// window that holds the capture, which is this one while a button is down.
TEST_F(EventHooks, AButtonLetGoOutsideTheWindowReleasesHere) {
  ::ShowWindow(app.window, SW_SHOW);
  ::SetForegroundWindow(app.window);
  ASSERT_TRUE(pumpUntil([this] { return app.isActive; }, 30)) << "the window never became active";
  RECT client = {};
  ::GetClientRect(app.window, &client);
  POINT centre = {client.right / 2, client.bottom / 2};
  ::ClientToScreen(app.window, &centre);
  RECT frame = {};
  ::GetWindowRect(app.window, &frame);
  ASSERT_GT(frame.left, 20) << "no room left of the window";

  sendPointer(centre.x, centre.y, MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(pumpUntil([this] { return !app.buttons.empty(); }, 30)) << "no press arrived";
  EXPECT_TRUE(app.buttons[0].down);
  EXPECT_EQ(app.window, ::GetCapture());
  sendPointer(frame.left - 10, centre.y, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(pumpUntil([this] { return app.buttons.size() >= 2; }, 30)) << "no release arrived";
  EXPECT_EQ(MouseButton::kLeft, app.buttons[1].button);
  EXPECT_FALSE(app.buttons[1].down);
  // In client pixels, left of the client area.
  EXPECT_LT(app.buttons[1].x, 0);
  EXPECT_EQ(nullptr, ::GetCapture());
}

SHORT WINAPI leftShiftDown(int vk) { return vk == VK_LSHIFT ? static_cast<SHORT>(0x8000) : 0; }

// Both Shifts let go may bring the key-up of one only; the frame's check with the platform's key
// state lets go of the other, with its release event. A Shift still down stays down.
TEST_F(EventHooks, AShiftThePlatformHasUpIsReleasedAtTheFrame) {
  KeyboardInput& keys = KeyboardInput::instance();
  send(WM_KEYDOWN, VK_SHIFT, 0x002A0001);
  send(WM_KEYDOWN, VK_SHIFT, 0x00360001);
  send(WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC0360001u));
  app.keys.clear();
  TestAccess::takeFrameSnapshot(keys);
  ASSERT_TRUE(keys.frameKeyDown(VK_LSHIFT));
  {
    const ScopedOverride down(sys().GetKeyState, &leftShiftDown);
    TestAccess::reconcileShiftKeys(app);
  }
  TestAccess::takeFrameSnapshot(keys);
  EXPECT_TRUE(keys.frameKeyDown(VK_LSHIFT));
  EXPECT_TRUE(app.keys.empty());
  // Messages sent, not posted, leave the thread's key states up: the platform has both Shifts up.
  TestAccess::reconcileShiftKeys(app);
  TestAccess::takeFrameSnapshot(keys);
  EXPECT_FALSE(keys.frameKeyDown(VK_LSHIFT));
  EXPECT_FALSE(keys.frameKeyDown(VK_SHIFT));
  EXPECT_EQ(0u, TestAccess::heldModifiers(keys));
  ASSERT_EQ(1u, app.keys.size());
  EXPECT_EQ(VK_LSHIFT, app.keys[0].virtualKey);
  EXPECT_EQ(0x2A, app.keys[0].scanCode);
  EXPECT_FALSE(app.keys[0].down);
  // Nothing more is owed.
  TestAccess::reconcileShiftKeys(app);
  EXPECT_EQ(1u, app.keys.size());
}

TEST_F(EventHooks, ReleaseReportsTheKeyItsPressReported) {
  KeyboardInput& keys = KeyboardInput::instance();
  // Num Lock toggled while key pad 1 is held: the platform names the same key VK_END on its way up.
  send(WM_KEYDOWN, VK_NUMPAD1, 0x004F0001);
  TestAccess::takeFrameSnapshot(keys);
  EXPECT_TRUE(keys.frameKeyDown(VK_NUMPAD1));
  send(WM_KEYDOWN, VK_END, 0x404F0001);
  TestAccess::takeFrameSnapshot(keys);
  EXPECT_TRUE(keys.frameKeyDown(VK_NUMPAD1));
  EXPECT_FALSE(keys.frameKeyDown(VK_END));
  send(WM_KEYUP, VK_END, static_cast<LPARAM>(0xC04F0001u));
  // The frames' view lets go of the key that went down, and holds neither.
  TestAccess::takeFrameSnapshot(keys);
  EXPECT_FALSE(keys.frameKeyDown(VK_NUMPAD1));
  EXPECT_FALSE(keys.frameKeyDown(VK_END));
  // The extended End key is another key, with a place of its own.
  send(WM_KEYDOWN, VK_END, 0x014F0001);
  send(WM_KEYUP, VK_END, static_cast<LPARAM>(0xC14F0001u));
  ASSERT_EQ(5u, app.keys.size());
  EXPECT_EQ(VK_NUMPAD1, app.keys[0].virtualKey);
  EXPECT_EQ(VK_NUMPAD1, app.keys[1].virtualKey);
  EXPECT_EQ(VK_NUMPAD1, app.keys[2].virtualKey);
  EXPECT_FALSE(app.keys[2].down);
  EXPECT_EQ(VK_END, app.keys[3].virtualKey);
  EXPECT_EQ(VK_END, app.keys[4].virtualKey);
}

TEST_F(EventHooks, ModifiersApartFromLocksAndOnButtons) {
  app.keys.clear();
  send(WM_KEYDOWN, VK_CONTROL, 0x001D0001);
  send(WM_KEYDOWN, 'C', 0x002E0001);
  send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(1, 2));
  const std::uint32_t locksBefore = app.keys.back().locks;
  send(WM_KEYDOWN, VK_NUMLOCK, 0x01450001);
  send(WM_KEYUP, VK_NUMLOCK, static_cast<LPARAM>(0xC1450001u));
  send(WM_KEYDOWN, 'C', 0x402E0001);
  send(WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC01D0001u));
  send(WM_KEYUP, 'C', static_cast<LPARAM>(0xC02E0001u));
  send(WM_LBUTTONUP, 0, MAKELPARAM(1, 2));
  ASSERT_EQ(7u, app.keys.size());
  EXPECT_EQ(kModifierControl, app.keys[0].modifiers);
  EXPECT_EQ(kModifierControl, app.keys[1].modifiers);
  // Num Lock toggles the lock bit and nothing else.
  EXPECT_EQ(kModifierControl, app.keys[4].modifiers);
  EXPECT_EQ(locksBefore ^ kModifierNumLock, app.keys[4].locks);
  EXPECT_EQ(0u, app.keys[4].locks & ~(kModifierCapsLock | kModifierNumLock));
  EXPECT_EQ(0u, app.keys[6].modifiers);
  ASSERT_EQ(2u, app.buttons.size());
  EXPECT_EQ(kModifierControl, app.buttons[0].modifiers);
  EXPECT_EQ(0u, app.buttons[1].modifiers);
  EXPECT_EQ(0u, MouseInput::instance().buttonModifiers);
}

// The modifiers and locks an event carries come from the key states the keyboard follows: from the
// framework's first hook for a key message to its onKey the framework asks the platform nothing
// (under Wine a call that reaches the server costs tens of microseconds of a key's way to the
// program). Only a left Control's press asks the queue whether AltGr's right Alt comes with it.
TEST_F(EventHooks, KeyEventsMakeNoPlatformCallBeforeOnKey) {
  struct Case {
    UINT message;
    WPARAM key;
    std::uint32_t flags;
    std::vector<Call> calls;
  };
  const std::vector<Case> cases = {
      {WM_KEYDOWN, 'A', 0x001E0001, {}},
      {WM_KEYDOWN, 'A', 0x401E0001, {}},
      {WM_KEYUP, 'A', 0xC01E0001u, {}},
      {WM_KEYDOWN, VK_SHIFT, 0x002A0001, {}},
      {WM_KEYUP, VK_SHIFT, 0xC02A0001u, {}},
      {WM_KEYDOWN, VK_CONTROL, 0x011D0001, {}},  // right Control
      {WM_KEYUP, VK_CONTROL, 0xC11D0001u, {}},
      {WM_SYSKEYDOWN, VK_MENU, 0x20380001, {}},
      {WM_SYSKEYUP, VK_MENU, 0xC0380001u, {}},
      {WM_KEYDOWN, VK_LWIN, 0x015B0001, {}},
      {WM_KEYUP, VK_LWIN, 0xC15B0001u, {}},
      {WM_KEYDOWN, VK_CAPITAL, 0x003A0001, {}},
      {WM_KEYUP, VK_CAPITAL, 0xC03A0001u, {}},
      {WM_KEYDOWN, VK_NUMLOCK, 0x01450001, {}},
      {WM_KEYUP, VK_NUMLOCK, 0xC1450001u, {}},
      {WM_KEYDOWN, VK_F13, 0, {}},
      {WM_KEYDOWN, VK_CONTROL, 0x001D0001, {Call::GetMessageTime, Call::PeekMessageA}},
      {WM_KEYUP, VK_CONTROL, 0xC01D0001u, {}},
  };
  for (const Case& c : cases) {
    app.keys.clear();
    std::vector<Call> beforeOnKey;
    {
      PlatformCallTrace trace;
      trace.phaseOf = [this, &beforeOnKey](Call call, const CallDetail&) {
        if (!app.seen.empty() && app.keys.empty()) beforeOnKey.push_back(call);
        return 0;
      };
      send(c.message, c.key, static_cast<LPARAM>(c.flags));
    }
    SCOPED_TRACE(testing::Message() << std::hex << c.message << " " << c.key << " " << c.flags);
    ASSERT_EQ(1u, app.keys.size());
    EXPECT_EQ(c.calls.size(), beforeOnKey.size());
    for (std::size_t i = 0; i < beforeOnKey.size(); ++i) {
      EXPECT_TRUE(i < c.calls.size() && c.calls[i] == beforeOnKey[i]) << callName(beforeOnKey[i]);
    }
  }
}

// The message the queue holds next, and the time of the one being handled.
struct QueueScript {
  bool hasNext = false;
  MSG next = {};
  LONG time = 0;
  UINT peekFlags = 0;
} queueScript;

BOOL WINAPI scriptedPeek(LPMSG message, HWND, UINT, UINT, UINT flags) {
  queueScript.peekFlags = flags;
  if (queueScript.hasNext) {
    *message = queueScript.next;
  }
  return queueScript.hasNext ? TRUE : FALSE;
}

LONG WINAPI scriptedMessageTime() { return queueScript.time; }

TEST_F(EventHooks, AltGrsFakeControlIsNoControlPress) {
  ScopedOverride peek(sys().PeekMessageA, &scriptedPeek);
  ScopedOverride time(sys().GetMessageTime, &scriptedMessageTime);
  app.keys.clear();
  // AltGr: the platform's left Control, then the right Alt with the same time.
  queueScript = {};
  queueScript.hasNext = true;
  queueScript.next.message = WM_KEYDOWN;
  queueScript.next.wParam = VK_MENU;
  queueScript.next.lParam = 0x01380001;
  queueScript.next.time = queueScript.time = 700;
  send(WM_KEYDOWN, VK_CONTROL, 0x001D0001);
  EXPECT_TRUE(app.keys.empty());
  EXPECT_EQ(static_cast<UINT>(PM_NOREMOVE), queueScript.peekFlags & PM_REMOVE);
  queueScript.hasNext = false;
  send(WM_KEYDOWN, VK_MENU, 0x01380001);
  send(WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC01D0001u));
  send(WM_KEYUP, VK_MENU, static_cast<LPARAM>(0xC1380001u));
  ASSERT_EQ(2u, app.keys.size());
  EXPECT_EQ(VK_RMENU, app.keys[0].virtualKey);
  EXPECT_TRUE(app.keys[0].down);
  EXPECT_EQ(kModifierControl | kModifierAlt, app.keys[0].modifiers);  // AltGr is Control + Alt
  EXPECT_EQ(VK_RMENU, app.keys[1].virtualKey);
  EXPECT_FALSE(app.keys[1].down);

  // A Control the user presses, with a right Alt stamped later: reported, and so is its release.
  app.keys.clear();
  queueScript.hasNext = true;
  queueScript.next.time = 701;
  send(WM_KEYDOWN, VK_CONTROL, 0x001D0001);
  queueScript.hasNext = false;
  send(WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC01D0001u));
  ASSERT_EQ(2u, app.keys.size());
  EXPECT_EQ(VK_LCONTROL, app.keys[0].virtualKey);
  EXPECT_TRUE(app.keys[0].down);
  EXPECT_EQ(VK_LCONTROL, app.keys[1].virtualKey);
  EXPECT_FALSE(app.keys[1].down);
}

TEST_F(EventHooks, KeysTheInputMethodTakesGiveNoKeyEvent) {
  app.keys.clear();
  send(WM_KEYDOWN, VK_PROCESSKEY, 0x001E0001);
  EXPECT_TRUE(app.sawMessage(WM_KEYDOWN, VK_PROCESSKEY));  // still forwarded
  send(WM_KEYUP, VK_PROCESSKEY, static_cast<LPARAM>(0xC01E0001u));
  EXPECT_TRUE(app.keys.empty());
  // A key without a scan code is known by its virtual key, down and up.
  send(WM_KEYDOWN, 'B', 0x00000001);
  send(WM_KEYUP, 'B', static_cast<LPARAM>(0xC0000001u));
  ASSERT_EQ(2u, app.keys.size());
  EXPECT_EQ('B', app.keys[0].virtualKey);
  EXPECT_EQ(0, app.keys[0].scanCode);
  EXPECT_EQ('B', app.keys[1].virtualKey);
  EXPECT_FALSE(app.keys[1].down);
}

TEST_F(EventHooks, ButtonsAndWheelsArriveWithTheirValues) {
  send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  send(WM_RBUTTONUP, 0, MAKELPARAM(0xFFFB, 7));
  send(WM_MBUTTONDOWN, 0, 0);
  send(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), MAKELPARAM(1, 2));
  send(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(3, 4));
  ASSERT_EQ(5u, app.buttons.size());
  EXPECT_EQ(MouseButton::kLeft, app.buttons[0].button);
  EXPECT_TRUE(app.buttons[0].down);
  EXPECT_EQ(10, app.buttons[0].x);
  EXPECT_EQ(20, app.buttons[0].y);
  EXPECT_EQ(MouseButton::kRight, app.buttons[1].button);
  EXPECT_FALSE(app.buttons[1].down);
  EXPECT_EQ(-5, app.buttons[1].x);
  EXPECT_EQ(MouseButton::kMiddle, app.buttons[2].button);
  EXPECT_EQ(MouseButton::kX1, app.buttons[3].button);
  EXPECT_EQ(MouseButton::kX2, app.buttons[4].button);
  EXPECT_FALSE(app.buttons[4].down);
  EXPECT_EQ(3, app.buttons[4].x);

  send(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
  send(WM_MOUSEHWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), 0);
  ASSERT_EQ(2u, app.scrolls.size());
  EXPECT_EQ(std::make_pair(0.0f, 2.0f), app.scrolls[0]);
  EXPECT_EQ(std::make_pair(-0.5f, 0.0f), app.scrolls[1]);
}

TEST_F(EventHooks, TheMouseFollowsOnlyItsOwnMessages) {
  MouseInput& mouse = MouseInput::instance();
  send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0xFFFF, 7));
  EXPECT_EQ(-1, mouse.cursorX);
  EXPECT_EQ(7, mouse.cursorY);
  const std::int32_t wheelBefore = mouse.wheelTotal;
  const float deltaBefore = mouse.deltaX;
  send(WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), MAKELPARAM(100, 100));
  EXPECT_EQ(wheelBefore + 240, mouse.wheelTotal);
  EXPECT_EQ(-1, mouse.cursorX);  // the wheel's lParam is a screen position, not tracked

  // Other messages with the same parameters move neither the cursor nor the wheel.
  for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEHWHEEL, WM_NCMOUSEMOVE,
                             WM_KEYDOWN, WM_KEYUP, WM_CHAR}) {
    send(message, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(3, 4));
  }
  EXPECT_EQ(-1, mouse.cursorX);
  EXPECT_EQ(7, mouse.cursorY);
  EXPECT_EQ(wheelBefore + 240, mouse.wheelTotal);
  EXPECT_EQ(deltaBefore, mouse.deltaX);
}

TEST_F(EventHooks, CharactersSentInTheCodePageBecomeCodePoints) {
  // Sent ANSI characters are converted from the code page (1252 in this prefix); controls are keys.
  for (const WPARAM character : {WPARAM{'a'}, WPARAM{0xE9}, WPARAM{0x80}, WPARAM{0x0D}}) {
    send(WM_CHAR, character, 0);
  }
  EXPECT_EQ((std::vector<char32_t>{U'a', 0xE9, 0x20AC}), app.text);
  EXPECT_EQ((std::vector<std::uint32_t>{'a', 0xE9, 0x80}), app.lastCharAtText);
}

// Characters behind a key message, as translating a key press leaves them: the loop takes them as
// UTF-16, so onText gets the whole code points while the ANSI procedure still gets '?'.
TEST(EventHooksRunning, CharactersAfterAKeyMessageArriveWhole) {
  EventApplication app;
  app.closeAfterUpdates = 2;
  app.atInit = [](TestApplication& a) {
    // F1 produces no character of its own; the three characters wait behind it.
    ::PostMessageA(a.window, WM_KEYDOWN, VK_F1, 0x003B0001);
    for (const WPARAM unit : {WPARAM{0x436}, WPARAM{0xD83D}, WPARAM{0xDE00}, WPARAM{'z'}}) {
      ::PostMessageW(a.window, WM_CHAR, unit, 0x003B0001);
    }
  };
  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran());
  EXPECT_EQ((std::vector<char32_t>{0x436, 0x1F600, U'z'}), app.text);
  // The ANSI window saw its code page's stand-in for what 1252 cannot hold.
  ASSERT_EQ(3u, app.lastCharAtText.size());
  EXPECT_EQ(static_cast<std::uint32_t>('?'), app.lastCharAtText[0]);
  EXPECT_EQ(static_cast<std::uint32_t>('z'), app.lastCharAtText[2]);
  EXPECT_TRUE(app.sawMessage(WM_CHAR, 'z'));
}

// Under a double-byte code page (932, which Wine takes from a Japanese locale) the platform hands
// a wide character that the code page makes two bytes of to the ANSI procedure as two WM_CHAR, the
// lead byte and then the trail byte. Scripted through the table, since this machine has no such
// locale: the character reaches onText once, and the procedure still gets both bytes.
struct CodePageBytes {
  WPARAM unit;
  std::vector<WPARAM> bytes;
};
const CodePageBytes kShiftJis[] = {{0x3042, {0x82, 0xA0}}, {0x30AB, {0x83, 0x4A}}, {'z', {'z'}}};
LRESULT WINAPI dispatchedInCodePage932(const MSG* message) {
  if (message->message == WM_CHAR) {
    for (const CodePageBytes& character : kShiftJis) {
      if (character.unit == message->wParam) {
        for (const WPARAM byte : character.bytes) {
          GL3Application::staticWindowProc(message->hwnd, WM_CHAR, byte, message->lParam);
        }
        return 0;
      }
    }
  }
  return realPlatformCalls().DispatchMessageW(message);
}

TEST(EventHooksRunning, ACharacterOfTwoCodePageBytesArrivesOnce) {
  ScopedOverride<decltype(PlatformCalls::DispatchMessageW)> dispatch(sys().DispatchMessageW,
                                                                     &dispatchedInCodePage932);
  EventApplication app;
  app.closeAfterUpdates = 2;
  app.atInit = [](TestApplication& a) {
    ::PostMessageA(a.window, WM_KEYDOWN, VK_F1, 0x003B0001);
    for (const CodePageBytes& character : kShiftJis) {
      ::PostMessageW(a.window, WM_CHAR, character.unit, 0x003B0001);
    }
  };
  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran());
  EXPECT_EQ((std::vector<char32_t>{0x3042, 0x30AB, U'z'}), app.text);
  // lastChar at each text is the byte the procedure saw first, the lead byte.
  EXPECT_EQ((std::vector<std::uint32_t>{0x82, 0x83, 'z'}), app.lastCharAtText);
  EXPECT_TRUE(app.sawMessage(WM_CHAR, 0xA0));
  EXPECT_TRUE(app.sawMessage(WM_CHAR, 0x4A));
}

TEST(EventHooksRunning, FrameHookRunsOncePerRenderedFrameBeforeRender) {
  EventApplication app;
  app.closeAfterUpdates = 5;
  EXPECT_EQ(0, app.run());
  int frames = 0;
  for (std::size_t i = 0; i < app.hooks.size(); ++i) {
    if (app.hooks[i] == TestApplication::Hook::kRender) {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(TestApplication::Hook::kNone, app.hooks[i - 1]) << "onFrame right before onRender";
      ++frames;
    }
    if (app.hooks[i] == TestApplication::Hook::kNone) {
      ASSERT_LT(i + 1, app.hooks.size());
      EXPECT_EQ(TestApplication::Hook::kRender, app.hooks[i + 1]);
    }
  }
  EXPECT_GT(frames, 0);
  EXPECT_EQ(app.frameSecondsSeen, app.frameArgs);
}

}  // namespace
}  // namespace velmora
