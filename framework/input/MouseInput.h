// The process's mouse state for the main window: raw relative motion (filtered and smoothed),
// cursor position, wheel, and the three buttons as captured at the current and the previous step.
#pragma once

#include <cstdint>

// The platform's window handle type, declared here so that this header needs no Windows header.
struct HWND__;

namespace velmora {

class MouseInput {
 public:
  // The one mouse of the process, created on first use; its exit action shows the cursor again.
  static MouseInput& instance();

  MouseInput() = default;
  MouseInput(const MouseInput&) = delete;
  MouseInput& operator=(const MouseInput&) = delete;

  // Registers `window` for raw mouse input (once while acquired), hides the cursor when asked to
  // and starts the motion state afresh. False, with nothing changed, for a null window or a failed
  // registration.
  bool acquire(HWND__* window);
  // Shows the cursor again if acquire hid it and forgets the target window.
  void release();
  // Feeds one window message (WM_INPUT, WM_MOUSEMOVE, WM_MOUSEWHEEL); never consumes it.
  void handleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  // Captures the buttons and the wheel movement for the coming update step.
  void snapshot();

  // Weighted mean of the newest historySize raw samples, (x, y) included; into filteredX/Y.
  void filterMotion(float x, float y);
  // Mean of (x, y) and the values passed to the previous call; into filteredX/Y.
  void smoothMotion(float x, float y);

  // Platform-free steps of the operations above.
  void resetMotionState();
  void applyRawMotion(std::int32_t lastX, std::int32_t lastY);
  void trackCursor(std::intptr_t lParam);
  void accumulateWheel(std::uintptr_t wParam);
  void exchangeButtonBuffers();
  void updateWheelDelta();

  static constexpr int kHistoryLength = 10;
  static constexpr int kButtonCount = 3;
  static constexpr int kWheelUnitsPerNotch = 120;

  HWND__* targetWindow = nullptr;
  std::int32_t cursorX = 0;
  std::int32_t cursorY = 0;
  std::int32_t historySize = kHistoryLength;
  std::int32_t smoothingIndex = 0;
  std::int32_t wheelTotal = 0;
  std::int32_t previousWheelTotal = 0;
  float wheelDelta = 0.0f;
  float deltaX = 0.0f;
  float deltaY = 0.0f;
  float weightModifier = 0.2f;
  float filteredX = 0.0f;
  float filteredY = 0.0f;
  float motionHistory[kHistoryLength][2] = {};
  float smoothingBufferX[2] = {};
  float smoothingBufferY[2] = {};
  bool cursorVisible = true;
  bool filteringEnabled = true;
  // One byte per button, left, right, middle: 1 down, 0 up.
  std::uint8_t buttonBuffer1[kButtonCount] = {};
  std::uint8_t buttonBuffer2[kButtonCount] = {};
  std::uint8_t* currentButtons = buttonBuffer1;
  std::uint8_t* previousButtons = buttonBuffer2;
};

// The program-wide reference to MouseInput::instance(), set by a static initialiser.
extern MouseInput& mouse;

}  // namespace velmora
