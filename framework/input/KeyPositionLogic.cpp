#include "input/KeyPositionLogic.h"

namespace velmora {

int keyPosition(std::int32_t scanCode) {
  if (scanCode == 0) return 0;
  return (scanCode & 0xFF) | ((scanCode & 0xE000) != 0 ? 0x100 : 0);
}

std::int32_t followKeyAtPosition(std::int32_t* pressedAtPosition, std::int32_t virtualKey,
                                 std::int32_t scanCode, bool down) {
  const int position = keyPosition(scanCode);
  if (position == 0) {
    if (!down) {
      for (int i = 0; i < kKeyPositions; ++i) {
        if (pressedAtPosition[i] == virtualKey) pressedAtPosition[i] = 0;
      }
    }
    return virtualKey;
  }
  std::int32_t& pressed = pressedAtPosition[position];
  const std::int32_t key = pressed != 0 ? pressed : virtualKey;
  pressed = down ? key : 0;
  return key;
}

}  // namespace velmora
