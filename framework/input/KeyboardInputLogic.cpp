// The key queries and the buffer exchange: plain code over two 256-byte key-state tables.
#include "input/KeyboardInput.h"

namespace velmora {

namespace {

bool isValidKey(int vk) { return vk >= 0 && vk < KeyboardInput::kKeyCount; }

}  // namespace

bool KeyboardInput::keyDown(int vk) const {
  return isValidKey(vk) && (currentKeys[vk] & kDownBit) != 0;
}

bool KeyboardInput::keyPressed(int vk) const {
  return isValidKey(vk) && (currentKeys[vk] & kDownBit) != 0 && (previousKeys[vk] & kDownBit) == 0;
}

void KeyboardInput::exchangeKeyBuffers() {
  std::uint8_t* const latest = currentKeys;
  currentKeys = previousKeys;
  previousKeys = latest;
}

}  // namespace velmora
