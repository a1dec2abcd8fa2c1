// Decisions behind the event hooks: which messages are key, button and wheel events and what they
// carry, how the modifiers are assembled from key states, and how UTF-16 code units become code
// points.
#pragma once

#include <cstdint>

#include "input/InputEvents.h"
#include "input/MouseInput.h"

namespace velmora {

// The message codes and keys read here, copied from <winuser.h> (checked against it in
// DecisionConstants.cpp).
constexpr std::uint32_t kKeyDownMessage = 0x0100;
constexpr std::uint32_t kKeyUpMessage = 0x0101;
constexpr std::uint32_t kCharMessage = 0x0102;
constexpr std::uint32_t kSystemKeyDownMessage = 0x0104;
constexpr std::uint32_t kSystemKeyUpMessage = 0x0105;
constexpr std::uint32_t kMouseWheelMessage = 0x020A;
constexpr std::uint32_t kMouseHorizontalWheelMessage = 0x020E;
constexpr std::uint32_t kLeftButtonDownMessage = 0x0201;
constexpr std::uint32_t kMiddleButtonDoubleClickMessage = 0x0209;
constexpr std::uint32_t kSideButtonDownMessage = 0x020B;
constexpr std::uint32_t kSideButtonUpMessage = 0x020C;
constexpr std::uint32_t kSideButtonDoubleClickMessage = 0x020D;
// The virtual keys of Shift, Control and Alt, generic and sided.
constexpr std::int32_t kShiftKey = 0x10;
constexpr std::int32_t kControlKey = 0x11;
constexpr std::int32_t kAltKey = 0x12;
constexpr std::int32_t kLeftShiftKey = 0xA0;
constexpr std::int32_t kRightShiftKey = 0xA1;
constexpr std::int32_t kLeftControlKey = 0xA2;
constexpr std::int32_t kRightControlKey = 0xA3;
constexpr std::int32_t kLeftAltKey = 0xA4;
constexpr std::int32_t kRightAltKey = 0xA5;
// The Windows keys and the lock keys.
constexpr std::int32_t kLeftSuperKey = 0x5B;
constexpr std::int32_t kRightSuperKey = 0x5C;
constexpr std::int32_t kCapsLockKey = 0x14;
constexpr std::int32_t kNumLockKey = 0x90;

// Whether the message is WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP.
bool isKeyMessage(std::uint32_t message);
// Whether the message is WM_KEYDOWN or WM_SYSKEYDOWN.
bool isKeyDownMessage(std::uint32_t message);
// The virtual key an input method puts in the key messages it takes while composing.
constexpr std::int32_t kProcessKey = 0xE5;
// Whether a key event goes to onKey: not one the input method took (kProcessKey).
bool isReportedKeyEvent(const KeyEvent& event);

// Returns the key event a key message carries (isKeyMessage must hold); `modifiers` as assembled
// by modifiersFromKeyStates. A virtual key outside 0..255 is kept as it came.
KeyEvent keyEventFromMessage(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam,
                             std::uint32_t modifiers);

// Returns the sided form of a generic Shift, Control or Alt key from its scan code and extended
// flag; any other key unchanged.
std::int32_t sidedVirtualKey(std::int32_t virtualKey, std::int32_t scanCode, bool extended);

// The key states modifiersFromKeyStates reads, each as GetKeyState returns it (bit 15 down, bit 0
// toggled).
struct ModifierKeyStates {
  std::uint16_t shift = 0;
  std::uint16_t control = 0;
  std::uint16_t alt = 0;
  std::uint16_t leftSuper = 0;
  std::uint16_t rightSuper = 0;
  std::uint16_t capsLock = 0;
  std::uint16_t numLock = 0;
};

// Returns the kModifier* bits for those states.
std::uint32_t modifiersFromKeyStates(const ModifierKeyStates& states);

// A key message with the time the platform stamped on it.
struct TimedKeyMessage {
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::uint64_t lParam = 0;
  std::uint32_t time = 0;
};

// Whether a key message could be the fake left Control the platform sends ahead of AltGr's right
// Alt (a Control key-down, not extended): only then is the next message worth a look.
bool mayBeAltGrControl(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam);
// Whether `control` is that fake Control: `next`, the message after it (when `hasNext`), is a
// right-Alt key-down stamped with the same time.
bool isAltGrControl(const TimedKeyMessage& control, bool hasNext, const TimedKeyMessage& next);

// A mouse button message: which button, and whether it went down.
struct ButtonMessage {
  bool isButton = false;
  MouseButton button = MouseButton::kLeft;
  bool down = false;
};

// Returns what a WM_*BUTTONDOWN/UP/DBLCLK message says (a double click counts as a press); an X
// button message naming neither X button is no button message.
ButtonMessage buttonMessage(std::uint32_t message, std::uint64_t wParam);

// Returns the notches a wheel message's wParam carries (120 units per notch, positive forward or
// to the right).
float wheelNotches(std::uint64_t wParam);

// Joins UTF-16 code units (WM_CHAR's wParam in a Unicode message) into code points. A surrogate
// that finds no partner is dropped, and so are the control characters (C0, DEL, C1): Enter,
// Tab, Backspace and Control+letter are keys, not text.
class Utf16Joiner {
 public:
  // Takes one code unit (values above 0xFFFF count as whole code points). Returns true with the
  // code point in `codePoint` when one is complete.
  bool feed(std::uint32_t unit, char32_t& codePoint);

 private:
  std::uint32_t pendingHigh_ = 0;
};

// Utf16Joiner's step over a high surrogate kept by the caller (0: none pending).
bool joinUtf16(std::uint32_t& pendingHigh, std::uint32_t unit, char32_t& codePoint);

// Returns whether a code point is text for onText: a Unicode scalar value that is not a control
// character.
bool isTextCodePoint(std::uint32_t codePoint);

}  // namespace velmora
