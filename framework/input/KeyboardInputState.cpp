// The keyboard's state without the platform: the key queries and the buffer exchange, plain code
// over two 256-byte key-state tables (KeyboardInput.cpp takes the snapshots).
#include "input/KeyboardInput.h"

#include "input/InputEventsLogic.h"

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
  for (int i = 0; i < KeyboardInput::kKeyWords; ++i) {
    to[i] = from[i];
    from[i] = 0;
  }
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

void KeyboardInput::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
  if (!isKeyMessage(message)) return;
  const KeyEvent event =
      keyEventFromMessage(message, wParam, static_cast<std::uint64_t>(lParam), 0);
  // The message names the generic Shift, Control or Alt; the event the sided one: both are keys of
  // the table, as the snapshot's key states hold both.
  const int keys[] = {static_cast<int>(wParam & 0xFFFFFFFFu), event.virtualKey};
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
}

void KeyboardInput::latchTaps() { moveBits(tappedKeyBits, unsnappedPressBits); }

void KeyboardInput::takeFrameSnapshot() {
  for (int i = 0; i < kKeyWords; ++i) frameKeyBits[i] = heldKeyBits[i];
  moveBits(framePressBits, unframedPressBits);
}

}  // namespace velmora
