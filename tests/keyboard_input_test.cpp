// The keyboard snapshot against the real thread key state: keys typed into a real, focused window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "input/KeyboardInput.h"
#include "platform/PlatformCalls.h"
#include "support/MessagePump.h"
#include "support/TestAccess.h"

namespace velmora {
namespace {

// Types one letter key with SendInput into a window that the fixture makes once for its suite,
// pumps the resulting messages, and compares keyDown and keyPressed after each snapshot. The tests
// share one KeyboardInput instance, so a key left down by one would show in the next; each test
// that presses the key also releases it. One test puts a recorder in place of GetKeyboardState to
// see which of the two buffers a snapshot fills.
constexpr int kKeyA = 'A';

// A shown window with the focus, so that typed keys reach this thread's queue.
class FocusedWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KeyboardInputTestWindow";
    ASSERT_NE(0, ::RegisterClassExA(&windowClass));
    window = ::CreateWindowExA(0, windowClass.lpszClassName, "keyboard", WS_OVERLAPPEDWINDOW, 10,
                               10, 200, 150, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    pumpFor(200);
  }

  // Types one key transition and takes its messages from the queue.
  static void sendKey(int vk, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(vk);
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(1u, ::SendInput(1, &input, sizeof input));
    // The thread key state changes only as key messages are taken from the queue; without this
    // pump the next snapshot would still read the old state.
    pumpFor(60);
  }

  static HWND window;
};

HWND FocusedWindow::window = nullptr;

TEST_F(FocusedWindow, KeyHeldAcrossStepsIsPressedOnceAndDownThroughout) {
  ASSERT_EQ(window, ::GetFocus());
  KeyboardInput& keyboard = KeyboardInput::instance();
  keyboard.snapshot();
  EXPECT_FALSE(keyboard.keyDown(kKeyA));

  sendKey(kKeyA, true);
  keyboard.snapshot();
  EXPECT_TRUE(keyboard.keyDown(kKeyA));
  EXPECT_TRUE(keyboard.keyPressed(kKeyA));

  // No transition since the last snapshot: the key is down in both buffers, so it is still held
  // but no longer newly pressed.
  keyboard.snapshot();
  EXPECT_TRUE(keyboard.keyDown(kKeyA));
  EXPECT_FALSE(keyboard.keyPressed(kKeyA));

  sendKey(kKeyA, false);
  keyboard.snapshot();
  EXPECT_FALSE(keyboard.keyDown(kKeyA));
  EXPECT_FALSE(keyboard.keyPressed(kKeyA));
}

TEST_F(FocusedWindow, KeyPressedAndReleasedBetweenSnapshotsIsNotSeen) {
  KeyboardInput& keyboard = KeyboardInput::instance();
  keyboard.snapshot();
  sendKey(kKeyA, true);
  sendKey(kKeyA, false);
  // Both transitions are already pumped, so the thread state reads up again, as it did at the
  // first snapshot.
  keyboard.snapshot();
  EXPECT_FALSE(keyboard.keyDown(kKeyA));
  EXPECT_FALSE(keyboard.keyPressed(kKeyA));
}

PBYTE filledTable = nullptr;

BOOL WINAPI recordKeyTable(PBYTE table) {
  filledTable = table;
  return realPlatformCalls().GetKeyboardState(table);
}

TEST_F(FocusedWindow, SnapshotFillsTheOlderBufferWhichBecomesCurrent) {
  KeyboardInput& keyboard = KeyboardInput::instance();
  // Read before the snapshot, which exchanges the two pointers.
  std::uint8_t* const latest = keyboard.currentKeys;
  std::uint8_t* const older = keyboard.previousKeys;
  ScopedOverride record(sys().GetKeyboardState, &recordKeyTable);
  keyboard.snapshot();
  EXPECT_EQ(older, keyboard.currentKeys);
  EXPECT_EQ(latest, keyboard.previousKeys);
  EXPECT_EQ(older, filledTable);
}

// The key states the platform reports, scripted: what GetKeyboardState fills in (the thread's
// states) and what GetAsyncKeyState answers (the keyboard's now) for one key.
struct KeyStateScript {
  bool threadDown = false;
  bool asyncDown = false;
} keyStates;
constexpr int kScriptedKey = 'E';

BOOL WINAPI scriptedKeyboardState(PBYTE keys) {
  std::memset(keys, 0, 256);
  keys[kScriptedKey] = keyStates.threadDown ? 0x80 : 0;
  return TRUE;
}
SHORT WINAPI scriptedAsyncKeyState(int vk) {
  return vk == kScriptedKey && keyStates.asyncDown ? static_cast<SHORT>(0x8000) : 0;
}

// A key held as the window becomes active (the Escape that closed the window in front) is no press,
// whichever of the two states shows it, until a snapshot has found it let go; then it is one.
TEST(KeyboardActivation, AKeyHeldAtTheActivationIsNoPressUntilLetGo) {
  const struct {
    const char* what;
    bool threadDown;
  } cases[] = {
      {"held in the thread's states", true},
      // Pressed while another program's window had the focus: only the keyboard knows.
      {"held on the keyboard alone", false},
  };
  const ScopedOverride keys(sys().GetKeyboardState, &scriptedKeyboardState);
  const ScopedOverride async(sys().GetAsyncKeyState, &scriptedAsyncKeyState);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeyboardInput keyboard;
    keyStates = {c.threadDown, true};
    TestAccess::acquire(keyboard);
    EXPECT_FALSE(keyboard.keyPressed(kScriptedKey));
    // Its repeats reach the window: the thread's states have it down from here on.
    keyStates = {true, true};
    for (int step = 0; step < 3; ++step) {
      keyboard.snapshot();
      EXPECT_TRUE(keyboard.keyDown(kScriptedKey));
      EXPECT_FALSE(keyboard.keyPressed(kScriptedKey)) << "step " << step;
      EXPECT_FALSE(keyboard.keyTapped(kScriptedKey)) << "step " << step;
    }
    keyStates = {false, false};
    keyboard.snapshot();
    EXPECT_FALSE(keyboard.keyDown(kScriptedKey));
    // Pressed again after the release: a press like any other.
    keyStates = {true, true};
    keyboard.snapshot();
    EXPECT_TRUE(keyboard.keyPressed(kScriptedKey));
  }
}

TEST(KeyboardInstance, OneObjectBehindTheAccessorAndTheReference) {
  EXPECT_EQ(&KeyboardInput::instance(), &KeyboardInput::instance());
  EXPECT_EQ(&KeyboardInput::instance(), &keyboard);
}

}  // namespace
}  // namespace velmora
