// What the event hooks of GL3Application receive: key events with their position on the keyboard
// and the modifiers held, and the modifier bits. No Windows header: the values are the platform's.
// Plain values and constants: read them on any thread; nothing here fails.
#pragma once

#include <cstdint>

namespace velmora {

// Bits of KeyEvent::modifiers (Shift, Control, Alt, Super) and KeyEvent::locks (Caps Lock, Num
// Lock), as the key messages taken so far tell: the keyboard follows them, and reads the thread's
// key states afresh at every update step's snapshot and at activation. AltGr on Windows is
// Control + Alt: its right Alt is reported (VK_RMENU, with kModifierControl | kModifierAlt), while
// the left Control the platform sends ahead of it is reported neither down nor up.
constexpr std::uint32_t kModifierShift = 0x01;
constexpr std::uint32_t kModifierControl = 0x02;
constexpr std::uint32_t kModifierAlt = 0x04;
constexpr std::uint32_t kModifierSuper = 0x08;     // either Windows key
constexpr std::uint32_t kModifierCapsLock = 0x10;  // toggled on
constexpr std::uint32_t kModifierNumLock = 0x20;   // toggled on

// One key going down (again, when held: repeat) or up. A release reports the virtual key its press
// reported (Num Lock toggled while a key pad key is held changes nothing), and every key reported
// down gets its release: when the window loses the activation, the keys still held are released
// before anything else is told. Key messages an input method takes while it composes (the platform
// names them VK_PROCESSKEY) give no event; the characters it composes arrive through onText. A key
// message without a scan code still gives its event: scanCode 0, the key known by its virtual key,
// and its press and release match whether either carries a scan code.
struct KeyEvent {
  // The virtual key as the keyboard layout maps it (VK_ESCAPE, 'A', ...): an AZERTY keyboard gives
  // 'A' where a QWERTY one gives 'Q'. Shift, Control and Alt come sided (VK_LSHIFT, VK_RCONTROL,
  // VK_LMENU, ...), as keyDown also knows them.
  std::int32_t virtualKey = 0;
  // The key's position, whatever the layout: its set-1 make code, 0xE000 added for extended keys
  // (0x1E is the key right of Caps Lock, 0xE048 the up arrow). 0 when the platform gave none.
  std::int32_t scanCode = 0;
  // True for a press (and its repeats), false for a release.
  bool down = false;
  // True for the auto-repeat of a key already down.
  bool repeat = false;
  // True for a key the platform counts as a system key (with Alt held, and F10): the framework
  // still answers those itself, as it always did, after this event.
  bool systemKey = false;
  // The modifiers held when the message was handled: kModifierShift, kModifierControl,
  // kModifierAlt and kModifierSuper only, so `event.modifiers == kModifierControl` holds for
  // Control alone whatever the locks.
  std::uint32_t modifiers = 0;
  // The locks toggled on when the message was handled: kModifierCapsLock and kModifierNumLock.
  std::uint32_t locks = 0;

  bool hasModifier(std::uint32_t modifier) const { return (modifiers & modifier) == modifier; }
};

}  // namespace velmora
