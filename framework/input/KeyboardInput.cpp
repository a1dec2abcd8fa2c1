#include "input/KeyboardInput.h"

#include "platform/PlatformCalls.h"

namespace velmora {

KeyboardInput& KeyboardInput::instance() {
  static KeyboardInput keyboardInput;
  return keyboardInput;
}

void KeyboardInput::snapshot() {
  exchangeKeyBuffers();
  sys().GetKeyboardState(currentKeys);
  latchTaps();
}

}  // namespace velmora
