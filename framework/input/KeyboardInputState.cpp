// The keyboard's state without the platform: the key queries and the buffer exchange, plain code
// over two 256-byte key-state tables (KeyboardInput.cpp takes the snapshots).
#include "input/KeyboardInput.h"

#include "input/InputEventsLogic.h"
#include "input/KeyPositionLogic.h"

namespace velmora {

namespace {

bool isValidKey(int vk) { return vk >= 0 && vk < KeyboardInput::kKeyCount; }

bool hasBit(const std::uint32_t* bits, int vk) {
  return isValidKey(vk) && (bits[vk / 32] & (1u << (vk % 32))) != 0;
}

void setBit(std::uint32_t* bits, int vk) {
  if (isValidKey(vk)) bits[vk / 32] |= 1u << (vk % 32);
}

void clearBit(std::uint32_t* bits, int vk) {
  if (isValidKey(vk)) bits[vk / 32] &= ~(1u << (vk % 32));
}

void moveBits(std::uint32_t* to, std::uint32_t* from) {
  for (int i = 0; i < KeyboardInput::kKeyCount / 32; ++i) {
    to[i] = from[i];
    from[i] = 0;
  }
}

// The sided modifier keys, one bit each in modifierKeyBits: Shift, Control, Alt, the Windows keys.
constexpr std::int32_t kSidedModifierKeys[] = {kLeftShiftKey,    kRightShiftKey, kLeftControlKey,
                                               kRightControlKey, kLeftAltKey,    kRightAltKey,
                                               kLeftSuperKey,    kRightSuperKey};
constexpr std::uint32_t kModifierOfKey[] = {kModifierShift,   kModifierShift, kModifierControl,
                                            kModifierControl, kModifierAlt,   kModifierAlt,
                                            kModifierSuper,   kModifierSuper};

int sidedModifierIndex(std::int32_t vk) {
  for (int i = 0; i < static_cast<int>(sizeof kSidedModifierKeys / sizeof *kSidedModifierKeys);
       ++i) {
    if (kSidedModifierKeys[i] == vk) return i;
  }
  return -1;
}

}  // namespace

bool KeyboardInput::keyDown(int vk) const {
  return isValidKey(vk) && (currentKeys[vk] & kDownBit) != 0;
}

bool KeyboardInput::keyPressed(int vk) const {
  return isValidKey(vk) && (currentKeys[vk] & kDownBit) != 0 &&
         (previousKeys[vk] & kDownBit) == 0 && (heldSinceActivation[vk] & kDownBit) == 0;
}

void KeyboardInput::exchangeKeyBuffers() {
  std::uint8_t* const latest = currentKeys;
  currentKeys = previousKeys;
  previousKeys = latest;
}

bool KeyboardInput::keyTapped(int vk) const { return keyPressed(vk) || hasBit(tappedKeyBits, vk); }

bool KeyboardInput::frameKeyDown(int vk) const { return hasBit(frameKeyBits, vk); }

bool KeyboardInput::frameKeyPressed(int vk) const { return hasBit(framePressBits, vk); }

void KeyboardInput::followKeyMessage(std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam) {
  if (!isKeyMessage(message)) return;
  const KeyEvent event =
      keyEventFromMessage(message, wParam, static_cast<std::uint64_t>(lParam), 0);
  // The key its press named, which Num Lock toggled while it is held does not change.
  const std::int32_t key =
      followKeyAtPosition(heldAtPosition, event.virtualKey, event.scanCode, event.down);
  // The message names the generic Shift, Control or Alt; the event the sided one: both are keys of
  // the table, as the snapshot's key states hold both.
  const int keys[] = {key == event.virtualKey ? static_cast<int>(wParam & 0xFFFFFFFFu) : key, key};
  const int modifier = sidedModifierIndex(key);
  if (modifier >= 0) {
    if (event.down) {
      modifierKeyBits |= 1u << modifier;
    } else {
      modifierKeyBits &= ~(1u << modifier);
    }
  }
  if (event.down && !event.repeat) {
    if (event.virtualKey == kCapsLockKey) lockBits ^= kModifierCapsLock;
    if (event.virtualKey == kNumLockKey) lockBits ^= kModifierNumLock;
  }
  for (const int vk : keys) {
    if (!event.down) {
      clearBit(heldKeyBits, vk);
    } else if (!event.repeat) {
      setBit(heldKeyBits, vk);
      setBit(unsnappedPressBits, vk);
      setBit(unframedPressBits, vk);
    } else {
      setBit(heldKeyBits, vk);
    }
  }
}

void KeyboardInput::releaseHeldKeys() {
  for (auto& word : heldKeyBits) word = 0;
  for (auto& pressed : heldAtPosition) pressed = 0;
  modifierKeyBits = 0;
}

std::uint32_t KeyboardInput::heldModifiers() const {
  std::uint32_t modifiers = 0;
  for (int i = 0; i < static_cast<int>(sizeof kSidedModifierKeys / sizeof *kSidedModifierKeys);
       ++i) {
    if ((modifierKeyBits & (1u << i)) != 0) modifiers |= kModifierOfKey[i];
  }
  return modifiers;
}

void KeyboardInput::followKeyStates(const std::uint8_t* keys) {
  modifierKeyBits = 0;
  for (int i = 0; i < static_cast<int>(sizeof kSidedModifierKeys / sizeof *kSidedModifierKeys);
       ++i) {
    if ((keys[kSidedModifierKeys[i]] & kDownBit) != 0) modifierKeyBits |= 1u << i;
  }
  lockBits = 0;
  if ((keys[kCapsLockKey] & 0x01) != 0) lockBits |= kModifierCapsLock;
  if ((keys[kNumLockKey] & 0x01) != 0) lockBits |= kModifierNumLock;
}

bool KeyboardInput::heldByMessages(int vk) const { return hasBit(heldKeyBits, vk); }

bool KeyboardInput::forgetHeldShift(int shift) {
  if (!hasBit(heldKeyBits, shift)) return false;
  clearBit(heldKeyBits, shift);
  const int other = shift == kLeftShiftKey ? kRightShiftKey : kLeftShiftKey;
  if (!hasBit(heldKeyBits, other)) clearBit(heldKeyBits, kShiftKey);
  const int modifier = sidedModifierIndex(shift);
  if (modifier >= 0) modifierKeyBits &= ~(1u << modifier);
  return true;
}

KeyEvent KeyboardInput::reportKeyEvent(const KeyEvent& event) {
  static_assert(kPositions == kKeyPositions, "one entry per key position");
  KeyEvent reported = event;
  reported.virtualKey =
      followKeyAtPosition(reportedAtPosition, event.virtualKey, event.scanCode, event.down);
  if (keyPosition(event.scanCode) != 0) {
    // A press that came without a scan code is let go here all the same.
    if (!event.down && isValidKey(reported.virtualKey)) {
      clearBit(reportedByKeyBits, reported.virtualKey);
    }
    return reported;
  }
  if (!isValidKey(event.virtualKey)) {
    return reported;
  }
  if (event.down) {
    setBit(reportedByKeyBits, event.virtualKey);
  } else {
    clearBit(reportedByKeyBits, event.virtualKey);
  }
  return reported;
}

KeyEvent KeyboardInput::reportedRelease(std::int32_t virtualKey, int position) const {
  KeyEvent release;
  release.virtualKey = virtualKey;
  release.scanCode = position == 0 ? 0 : (position & 0xFF) | ((position & 0x100) != 0 ? 0xE000 : 0);
  release.down = false;
  release.locks = lockBits;
  return release;
}

void KeyboardInput::latchTaps() { moveBits(tappedKeyBits, unsnappedPressBits); }

void KeyboardInput::takeFrameSnapshot() {
  for (int i = 0; i < kKeyWords; ++i) frameKeyBits[i] = heldKeyBits[i];
  moveBits(framePressBits, unframedPressBits);
}

}  // namespace velmora
