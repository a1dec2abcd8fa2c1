// The process's keyboard state as captured at the current and the previous fixed update step, and
// the last character typed.
#pragma once

#include <cstdint>

namespace velmora {

class KeyboardInput {
 public:
  // The one keyboard of the process, created on first use.
  static KeyboardInput& instance();

  KeyboardInput() = default;
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  // Keeps the latest states as the previous ones and reads the thread's key states afresh.
  void snapshot();

  // Whether the key `vk` (0 to 255) is down in the latest snapshot.
  bool keyDown(int vk) const;
  // Whether the key `vk` (0 to 255) is down in the latest snapshot and was up in the one before.
  bool keyPressed(int vk) const;

  // Makes the latest states the previous ones; the older buffer is reused, nothing is copied.
  void exchangeKeyBuffers();

  static constexpr int kKeyCount = 256;
  static constexpr std::uint8_t kDownBit = 0x80;

  // The whole wParam of the latest WM_CHAR.
  std::uint32_t lastChar = 0;
  std::uint8_t keyBuffer1[kKeyCount] = {};
  std::uint8_t keyBuffer2[kKeyCount] = {};
  std::uint8_t* currentKeys = keyBuffer1;
  std::uint8_t* previousKeys = keyBuffer2;
};

// The program-wide reference to KeyboardInput::instance(), set by a static initialiser.
extern KeyboardInput& keyboard;

}  // namespace velmora
