// The keyboard's platform side: the snapshot's GetKeyboardState, around the plain code of
// KeyboardInputState.cpp.
#include "input/KeyboardInput.h"

#include <cstring>

#include "platform/PlatformCalls.h"

namespace velmora {

namespace {

// GetAsyncKeyState's top bit: the key is down now.
bool asyncKeyDown(SHORT state) { return (static_cast<unsigned short>(state) & 0x8000u) != 0; }

}  // namespace

KeyboardInput& KeyboardInput::instance() {
  static KeyboardInput keyboardInput;
  return keyboardInput;
}

void KeyboardInput::snapshot() {
  exchangeKeyBuffers();
  sys().GetKeyboardState(currentKeys);
  followKeyStates(currentKeys);
  latchTaps();
  if (!anyHeldSinceActivation) {
    return;
  }
  // Only while a key held at the activation is still down: one call per such key.
  anyHeldSinceActivation = false;
  for (int vk = 0; vk < kKeyCount; ++vk) {
    if (heldSinceActivation[vk] != 0) {
      heldSinceActivation[vk] = asyncKeyDown(sys().GetAsyncKeyState(vk)) ? kDownBit : 0;
      anyHeldSinceActivation = anyHeldSinceActivation || heldSinceActivation[vk] != 0;
    }
  }
}

void KeyboardInput::acquire() {
  sys().GetKeyboardState(currentKeys);
  followKeyStates(currentKeys);
  std::memcpy(previousKeys, currentKeys, kKeyCount);
  anyHeldSinceActivation = false;
  for (int vk = 0; vk < kKeyCount; ++vk) {
    const bool held = (currentKeys[vk] & kDownBit) != 0 || asyncKeyDown(sys().GetAsyncKeyState(vk));
    heldSinceActivation[vk] = held ? kDownBit : 0;
    anyHeldSinceActivation = anyHeldSinceActivation || held;
  }
}

}  // namespace velmora
