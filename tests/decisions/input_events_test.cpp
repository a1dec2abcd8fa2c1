// The event decisions: key messages read apart, the modifiers, button and wheel messages, UTF-16
// joining; and the taps and frame views the keyboard and the mouse latch from the messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "input/InputEventsLogic.h"
#include "input/KeyboardInput.h"
#include "input/MouseInput.h"
#include "support/TestAccess.h"

namespace velmora {
namespace {

constexpr std::uint32_t kKeyDown = 0x0100;
constexpr std::uint32_t kKeyUp = 0x0101;
constexpr std::uint32_t kSysKeyDown = 0x0104;
constexpr std::uint32_t kSysKeyUp = 0x0105;
constexpr std::uint32_t kLeftDown = 0x0201;
constexpr std::uint32_t kLeftUp = 0x0202;
constexpr std::uint32_t kXDown = 0x020B;
constexpr std::uint32_t kXUp = 0x020C;

// A key message's lParam: scan code, extended flag, previous state (repeat).
std::uint64_t keyFlags(std::uint32_t scanCode, bool extended, bool wasDown) {
  return (static_cast<std::uint64_t>(scanCode) << 16) | (extended ? 1u << 24 : 0) |
         (wasDown ? 1u << 30 : 0) | 1u;
}

TEST(InputEventsLogic, KeyMessagesAreReadApart) {
  struct Case {
    std::uint32_t message;
    std::uint64_t wParam;
    std::uint64_t lParam;
    KeyEvent expected;
  };
  const Case cases[] = {
      // 'A' position (scan 0x1E) going down, then its repeat, then up.
      {kKeyDown, 'A', keyFlags(0x1E, false, false), {'A', 0x1E, true, false, false, 0}},
      {kKeyDown, 'A', keyFlags(0x1E, false, true), {'A', 0x1E, true, true, false, 0}},
      {kKeyUp, 'A', keyFlags(0x1E, false, true) | (1u << 31), {'A', 0x1E, false, false, false, 0}},
      // The up arrow is an extended key.
      {kKeyDown, 0x26, keyFlags(0x48, true, false), {0x26, 0xE048, true, false, false, 0}},
      // Shift by scan code, Control and Alt by the extended flag.
      {kKeyDown, 0x10, keyFlags(0x2A, false, false), {0xA0, 0x2A, true, false, false, 0}},
      {kKeyDown, 0x10, keyFlags(0x36, false, false), {0xA1, 0x36, true, false, false, 0}},
      {kKeyDown, 0x11, keyFlags(0x1D, false, false), {0xA2, 0x1D, true, false, false, 0}},
      {kKeyDown, 0x11, keyFlags(0x1D, true, false), {0xA3, 0xE01D, true, false, false, 0}},
      {kSysKeyDown, 0x12, keyFlags(0x38, false, false), {0xA4, 0x38, true, false, true, 0}},
      {kSysKeyUp, 0x12, keyFlags(0x38, true, true), {0xA5, 0xE038, false, false, true, 0}},
      // F10 is a system key; a message without a scan code keeps 0, extended or not.
      {kSysKeyDown, 0x79, keyFlags(0x44, false, false), {0x79, 0x44, true, false, true, 0}},
      {kKeyDown, 0xE7, keyFlags(0, true, false), {0xE7, 0, true, false, false, 0}},
  };
  for (const Case& c : cases) {
    const KeyEvent event = keyEventFromMessage(c.message, c.wParam, c.lParam, kModifierShift);
    EXPECT_EQ(c.expected.virtualKey, event.virtualKey) << c.wParam;
    EXPECT_EQ(c.expected.scanCode, event.scanCode) << c.wParam;
    EXPECT_EQ(c.expected.down, event.down) << c.wParam;
    EXPECT_EQ(c.expected.repeat, event.repeat) << c.wParam;
    EXPECT_EQ(c.expected.systemKey, event.systemKey) << c.wParam;
    EXPECT_EQ(kModifierShift, event.modifiers);
  }
  EXPECT_TRUE(isKeyMessage(kSysKeyUp));
  EXPECT_FALSE(isKeyMessage(0x0102));
  EXPECT_FALSE(isKeyDownMessage(kKeyUp));
}

TEST(InputEventsLogic, AltGrsControlIsTheOneARightAltFollowsAtTheSameTime) {
  constexpr std::uint32_t kDown = 0x0100, kUp = 0x0101, kSystemDown = 0x0104;
  const TimedKeyMessage fakeControl{kDown, 0x11, 0x001D0001, 500};
  const TimedKeyMessage rightAlt{kDown, 0x12, 0x01380001, 500};
  struct Case {
    const char* name;
    TimedKeyMessage control;
    bool hasNext;
    TimedKeyMessage next;
    bool altGr;
  };
  const Case cases[] = {
      {"AltGr", fakeControl, true, rightAlt, true},
      {"AltGr, sided right Alt", fakeControl, true, {kDown, 0xA5, 0x01380001, 500}, true},
      {"AltGr, system key-down", fakeControl, true, {kSystemDown, 0x12, 0x21380001, 500}, true},
      {"sided left Control", {kDown, 0xA2, 0x001D0001, 500}, true, rightAlt, true},
      {"nothing follows", fakeControl, false, rightAlt, false},
      {"a later right Alt", fakeControl, true, {kDown, 0x12, 0x01380001, 501}, false},
      {"left Alt", fakeControl, true, {kDown, 0x12, 0x00380001, 500}, false},
      {"right Alt let go", fakeControl, true, {kUp, 0x12, 0xC1380001, 500}, false},
      {"another key", fakeControl, true, {kDown, 'A', 0x001E0001, 500}, false},
      {"right Control", {kDown, 0x11, 0x011D0001, 500}, true, rightAlt, false},
      {"Control let go", {kUp, 0x11, 0xC01D0001, 500}, true, rightAlt, false},
      {"Shift", {kDown, 0x10, 0x002A0001, 500}, true, rightAlt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.altGr, isAltGrControl(c.control, c.hasNext, c.next)) << c.name;
  }
  EXPECT_TRUE(mayBeAltGrControl(kDown, 0x11, 0x001D0001));
  EXPECT_FALSE(mayBeAltGrControl(kDown, 0x11, 0x011D0001));
  EXPECT_FALSE(mayBeAltGrControl(kDown, 'A', 0x001E0001));
}

TEST(InputEventsLogic, KeysTheInputMethodTakesAreNoKeyEvents) {
  KeyEvent event;
  event.virtualKey = 0xE5;  // the input method composing
  EXPECT_FALSE(isReportedKeyEvent(event));
  event.down = true;
  EXPECT_FALSE(isReportedKeyEvent(event));
  for (const std::int32_t key : {0x41, 0xE4, 0xE6, 0x00}) {
    event.virtualKey = key;
    EXPECT_TRUE(isReportedKeyEvent(event)) << key;
  }
}

TEST(InputEventsLogic, ModifiersComeFromTheDownAndToggleBits) {
  ModifierKeyStates states;
  EXPECT_EQ(0u, modifiersFromKeyStates(states));
  // A toggled Shift is no held Shift; a held Caps Lock that is not toggled is no Caps Lock.
  states.shift = 0x0001;
  states.capsLock = 0x8000;
  EXPECT_EQ(0u, modifiersFromKeyStates(states));
  states.shift = 0xFF80;  // GetKeyState's SHORT for a held key, as 16 bits
  states.control = 0x8000;
  states.alt = 0x8001;
  states.rightSuper = 0x8000;
  states.capsLock = 0x0001;
  states.numLock = 0x0001;
  const std::uint32_t all = kModifierShift | kModifierControl | kModifierAlt | kModifierSuper |
                            kModifierCapsLock | kModifierNumLock;
  EXPECT_EQ(all, modifiersFromKeyStates(states));
  KeyEvent event;
  event.modifiers = kModifierControl | kModifierAlt;  // AltGr
  EXPECT_TRUE(event.hasModifier(kModifierControl | kModifierAlt));
  EXPECT_FALSE(event.hasModifier(kModifierShift));
}

TEST(InputEventsLogic, ButtonMessagesNameTheirButton) {
  struct Case {
    std::uint32_t message;
    std::uint64_t wParam;
    bool isButton;
    MouseButton button;
    bool down;
  };
  const Case cases[] = {
      {0x0201, 0, true, MouseButton::kLeft, true},
      {0x0202, 0, true, MouseButton::kLeft, false},
      {0x0203, 0, true, MouseButton::kLeft, true},
      {0x0204, 0, true, MouseButton::kRight, true},
      {0x0205, 0, true, MouseButton::kRight, false},
      {0x0207, 0, true, MouseButton::kMiddle, true},
      {0x0208, 0, true, MouseButton::kMiddle, false},
      {0x0209, 0, true, MouseButton::kMiddle, true},
      {kXDown, 1u << 16, true, MouseButton::kX1, true},
      {kXUp, 2u << 16, true, MouseButton::kX2, false},
      {0x020D, 2u << 16, true, MouseButton::kX2, true},
      {kXDown, 3u << 16, false, MouseButton::kLeft, false},
      {kXDown, 0, false, MouseButton::kLeft, false},
      {0x0200, 0, false, MouseButton::kLeft, false},
      {0x020A, 0, false, MouseButton::kLeft, false},
      {0x020E, 0, false, MouseButton::kLeft, false},
  };
  for (const Case& c : cases) {
    const ButtonMessage result = buttonMessage(c.message, c.wParam);
    EXPECT_EQ(c.isButton, result.isButton) << std::hex << c.message;
    if (c.isButton) {
      EXPECT_EQ(c.button, result.button) << std::hex << c.message;
      EXPECT_EQ(c.down, result.down) << std::hex << c.message;
    }
  }
}

TEST(InputEventsLogic, WheelNotchesAreSignedHighWords) {
  EXPECT_FLOAT_EQ(1.0f, wheelNotches(120u << 16));
  EXPECT_FLOAT_EQ(-1.0f, wheelNotches(0xFF88u << 16));
  EXPECT_FLOAT_EQ(0.25f, wheelNotches((30u << 16) | 0xFFFFu));  // button bits in the low word
  EXPECT_FLOAT_EQ(0.0f, wheelNotches(0));
}

std::vector<char32_t> joined(const std::vector<std::uint32_t>& units) {
  Utf16Joiner joiner;
  std::vector<char32_t> out;
  for (const std::uint32_t unit : units) {
    char32_t codePoint = 0;
    if (joiner.feed(unit, codePoint)) {
      out.push_back(codePoint);
    }
  }
  return out;
}

TEST(InputEventsLogic, Utf16UnitsJoinIntoCodePoints) {
  struct Case {
    std::vector<std::uint32_t> units;
    std::vector<char32_t> expected;
  };
  const Case cases[] = {
      {{0x436, 0x20AC, 0xE9, 0xD83D, 0xDE00}, {0x436, 0x20AC, 0xE9, 0x1F600}},
      {{'a', 0xD83D, 'b'}, {'a', 'b'}},       // a high surrogate without its partner
      {{0xDE00, 'c'}, {'c'}},                 // a low one alone
      {{0xD83D, 0xD83D, 0xDE00}, {0x1F600}},  // the second high one wins
      {{0xDBFF, 0xDFFF}, {0x10FFFF}},         // the last code point
      {{0xD800, 0xDC00}, {0x10000}},          // the first outside the basic plane
      {{0x0D, 0x09, 0x08, 0x1B, 0x7F, 0x85, 0x20, 0xA0}, {0x20, 0xA0}},  // controls are keys
      {{0x1F600, 0x110000, 0xFFFFFFFF}, {0x1F600}},                      // whole code points
      // A completed pair leaves nothing pending: a low surrogate after it is alone.
      {{0xD83D, 0xDE00, 0xDE01, 'd'}, {0x1F600, 'd'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, joined(c.units));
  }
}

constexpr int kKeyW = 'W';

TEST(InputEventsLogic, AKeyTappedBetweenSnapshotsIsTappedInTheNextStepOnly) {
  KeyboardInput keyboard;
  TestAccess::followKeyMessage(keyboard, kKeyDown, kKeyW, 0x00110001);
  TestAccess::followKeyMessage(keyboard, kKeyUp, kKeyW, static_cast<std::intptr_t>(0xC0110001u));
  // The snapshot's key table saw it up: not pressed, but tapped.
  TestAccess::exchangeKeyBuffers(keyboard);
  TestAccess::latchTaps(keyboard);
  EXPECT_FALSE(keyboard.keyPressed(kKeyW));
  EXPECT_TRUE(keyboard.keyTapped(kKeyW));
  EXPECT_FALSE(keyboard.keyTapped('Q'));
  TestAccess::exchangeKeyBuffers(keyboard);
  TestAccess::latchTaps(keyboard);
  EXPECT_FALSE(keyboard.keyTapped(kKeyW));
  // Repeats are no new press; a pressed key is tapped too.
  TestAccess::followKeyMessage(keyboard, kKeyDown, kKeyW, 0x40110001);
  TestAccess::exchangeKeyBuffers(keyboard);
  keyboard.currentKeys[kKeyW] = 0x80;
  TestAccess::latchTaps(keyboard);
  EXPECT_TRUE(keyboard.keyPressed(kKeyW));
  EXPECT_TRUE(keyboard.keyTapped(kKeyW));
  // Keys outside the table read as up and never tapped.
  for (const int vk : {-1, 256, 0x7FFFFFFF}) {
    TestAccess::followKeyMessage(keyboard, kKeyDown, static_cast<std::uintptr_t>(vk), 0x00110001);
    EXPECT_FALSE(keyboard.keyTapped(vk));
    EXPECT_FALSE(keyboard.frameKeyDown(vk));
    EXPECT_FALSE(keyboard.frameKeyPressed(vk));
  }
}

TEST(InputEventsLogic, TheFrameViewFollowsTheMessagesSideByTheSide) {
  KeyboardInput keyboard;
  TestAccess::followKeyMessage(keyboard, kKeyDown, 0x10, 0x00360001);  // right Shift
  TestAccess::takeFrameSnapshot(keyboard);
  EXPECT_TRUE(keyboard.frameKeyDown(0x10));
  EXPECT_TRUE(keyboard.frameKeyDown(0xA1));
  EXPECT_FALSE(keyboard.frameKeyDown(0xA0));
  EXPECT_TRUE(keyboard.frameKeyPressed(0xA1));
  TestAccess::followKeyMessage(keyboard, kKeyDown, 0x10, 0x40360001);
  TestAccess::takeFrameSnapshot(keyboard);
  EXPECT_TRUE(keyboard.frameKeyDown(0xA1));
  EXPECT_FALSE(keyboard.frameKeyPressed(0xA1));
  TestAccess::followKeyMessage(keyboard, kKeyUp, 0x10, static_cast<std::intptr_t>(0xC0360001u));
  TestAccess::takeFrameSnapshot(keyboard);
  EXPECT_FALSE(keyboard.frameKeyDown(0xA1));
  // A focus loss forgets what is held: its release goes to another window.
  TestAccess::followKeyMessage(keyboard, kSysKeyDown, 0x12, 0x20380001);
  TestAccess::releaseHeldKeys(keyboard);
  TestAccess::takeFrameSnapshot(keyboard);
  EXPECT_FALSE(keyboard.frameKeyDown(0xA4));
  EXPECT_TRUE(keyboard.frameKeyPressed(0xA4));
}

TEST(InputEventsLogic, AClickBetweenSnapshotsIsTappedAndSideButtonsFollowTheirMessages) {
  MouseInput mouse;
  TestAccess::trackButtonMessage(mouse, kLeftDown, 0);
  TestAccess::trackButtonMessage(mouse, kLeftUp, 0);
  TestAccess::trackButtonMessage(mouse, kXDown, 2u << 16);
  TestAccess::exchangeButtonBuffers(mouse);
  TestAccess::latchButtons(mouse);
  EXPECT_FALSE(mouse.buttonPressed(MouseButton::kLeft));
  EXPECT_TRUE(mouse.buttonTapped(MouseButton::kLeft));
  EXPECT_FALSE(mouse.buttonTapped(MouseButton::kRight));
  EXPECT_TRUE(mouse.buttonDown(MouseButton::kX2));
  EXPECT_TRUE(mouse.buttonPressed(MouseButton::kX2));
  EXPECT_TRUE(mouse.buttonTapped(MouseButton::kX2));
  EXPECT_FALSE(mouse.buttonDown(MouseButton::kX1));
  TestAccess::exchangeButtonBuffers(mouse);
  TestAccess::latchButtons(mouse);
  EXPECT_FALSE(mouse.buttonTapped(MouseButton::kLeft));
  EXPECT_TRUE(mouse.buttonDown(MouseButton::kX2));
  EXPECT_FALSE(mouse.buttonPressed(MouseButton::kX2));
  TestAccess::trackButtonMessage(mouse, kXUp, 2u << 16);
  TestAccess::exchangeButtonBuffers(mouse);
  TestAccess::latchButtons(mouse);
  EXPECT_FALSE(mouse.buttonDown(MouseButton::kX2));
  // A value outside the enum reads as up and never tapped.
  for (const int value : {5, 6, 255}) {
    const auto button = static_cast<MouseButton>(value);
    EXPECT_FALSE(mouse.buttonDown(button));
    EXPECT_FALSE(mouse.buttonPressed(button));
    EXPECT_FALSE(mouse.buttonTapped(button));
  }
}

TEST(InputEventsLogic, FrameMotionSumsTheCountsSinceThePreviousFrame) {
  MouseInput mouse;
  TestAccess::applyRawMotion(mouse, 100, -3);
  TestAccess::applyRawMotion(mouse, 20, 1);
  TestAccess::takeStepMotion(mouse);
  TestAccess::applyRawMotion(mouse, 5, 0);
  TestAccess::takeFrameMotion(mouse);
  EXPECT_EQ(125, mouse.frameMotionX);
  EXPECT_EQ(-2, mouse.frameMotionY);
  EXPECT_EQ(120, mouse.motionX);
  TestAccess::takeFrameMotion(mouse);
  EXPECT_EQ(0, mouse.frameMotionX);
}

}  // namespace
}  // namespace velmora
