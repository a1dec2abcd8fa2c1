// The process's mouse state for the main window: raw relative motion (filtered and smoothed),
// cursor position, wheel, and the three buttons as captured at the current and the previous step.
//
// Reach it through the program-wide reference `velmora::mouse` (or MouseInput::instance()). The
// framework feeds it every message of the main window, acquires it when the window is activated
// and releases it when the window is deactivated, and takes a snapshot before every fixed update
// step; read it in onUpdate. Units:
//   cursorX, cursorY    client coordinates in pixels, from the latest WM_MOUSEMOVE (may be negative
//                       while the mouse is captured outside the client area)
//   deltaX, deltaY      the motion of the latest raw-input message in raw mouse counts (not pixels,
//                       not summed over messages, kept when the mouse stops); filtered and
//                       smoothed while filteringEnabled: a calmed sample of the mouse's speed, not
//                       a distance. Raw input arrives only while the main window is in the
//                       foreground.
//   motionX, motionY    the distance moved in this step: the sum of the raw counts of every
//                       raw-input message since the previous snapshot, never filtered, 0 in a step
//                       without motion. Use these to turn a camera or move a cursor of your own
//                       (`yaw += mouse.motionX * sensitivity`): nothing is lost or counted twice
//                       however many messages fall into one step.
//   wheelDelta          wheel movement between the last two snapshots in notches (1.0 = one notch
//                       forward, fractions from fine-grained wheels)
//   wheelTotal          the sum of all wheel amounts received, in wheel units (120 per notch)
//   buttons             as seen by the latest and the previous snapshot: buttonDown, buttonPressed
#pragma once

#include <cstdint>

// The platform's window handle type, declared here so that this header needs no Windows header.
struct HWND__;

namespace velmora {

// The three buttons, as indices into the button buffers.
enum class MouseButton : std::uint8_t { kLeft = 0, kRight = 1, kMiddle = 2 };

// The mouse's four settings; the defaults are the values a new mouse starts with.
struct MouseSettings {
  // False: the cursor is hidden while the mouse is acquired (the main window active).
  bool cursorVisible = true;
  // True: raw motion passes the weighted history filter and then the two-sample smoothing.
  bool filteringEnabled = true;
  // How many of the newest raw samples the filter averages, 1 to 10.
  std::int32_t historySize = 10;
  // The factor by which each older sample weighs less than the one after it, from 0 (only the
  // newest sample counts) to 1 (the plain mean of historySize samples); configure keeps it there.
  float weightModifier = 0.2f;
};

class MouseInput {
 public:
  // The one mouse of the process, created on first use; its exit action shows the cursor again.
  static MouseInput& instance();

  MouseInput() = default;
  MouseInput(const MouseInput&) = delete;
  MouseInput& operator=(const MouseInput&) = delete;

  // Reads for applications, as the latest snapshots left the buttons; a value outside the enum
  // reads as up.
  // Whether the button is down in the latest snapshot.
  bool buttonDown(MouseButton button) const;
  // Whether the button is down in the latest snapshot and was up in the one before: true only in
  // the first update step that sees it down. A press and release between two snapshots is not
  // seen. Each acquire (window activation) clears both snapshots.
  bool buttonPressed(MouseButton button) const;

  // Changes the four settings; the framework never calls this. historySize is clamped to 1..10,
  // weightModifier to 0..1 (a NaN takes the default 0.2). filteringEnabled, historySize and
  // weightModifier act from the next raw motion on. cursorVisible acts at once while the mouse is
  // released; changed while it is acquired, it takes effect at the next release, so that the
  // release undoes exactly what its acquire did and the next acquire follows the new value.
  void configure(const MouseSettings& settings);
  // The settings as last configured, a cursorVisible change still waiting for release included.
  MouseSettings settings() const;

  // Registers `window` for raw mouse input (once while acquired), hides the cursor when asked to
  // and starts the motion state afresh (motionX/Y read 0 until the next snapshot). False, with
  // nothing changed, for a null window or a failed registration. Called by the framework on
  // activation.
  bool acquire(HWND__* window);
  // Shows the cursor again if acquire hid it and forgets the target window. Called by the
  // framework on deactivation and at process exit.
  void release();
  // Feeds one window message (WM_INPUT, WM_MOUSEMOVE, WM_MOUSEWHEEL); never consumes it. Called by
  // the framework for every message of the main window, before the window handles it.
  void handleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  // Captures the buttons, the wheel movement and the motion for the coming update step. Called by
  // the frame loop before every fixed step, before the keyboard's snapshot.
  void snapshot();

  // Weighted mean of the newest historySize raw samples, (x, y) included; into filteredX/Y. Where
  // the weights make no finite mean (a weightModifier outside 0..1 written into the field), the
  // newest sample stands for it: finite samples always give a finite result.
  void filterMotion(float x, float y);
  // Mean of (x, y) and the values passed to the previous call; into filteredX/Y.
  void smoothMotion(float x, float y);

  // Platform-free steps of the operations above, for tests and tools; applications need none.
  void resetMotionState();
  void applyRawMotion(std::int32_t lastX, std::int32_t lastY);
  void trackCursor(std::intptr_t lParam);
  void accumulateWheel(std::uintptr_t wParam);
  void exchangeButtonBuffers();
  void updateWheelDelta();
  // Hands the motion summed since the previous snapshot to motionX/Y and starts a new sum.
  void takeStepMotion();
  // Puts a cursorVisible change held while acquired into effect; release() ends with it.
  void applyDeferredSettings();

  static constexpr int kHistoryLength = 10;
  static constexpr int kButtonCount = 3;
  static constexpr int kWheelUnitsPerNotch = 120;

  // Fields, in the framework's order. Results for applications to read: cursorX, cursorY,
  // wheelTotal, wheelDelta, deltaX, deltaY, motionX, motionY (units above). Settings, changed
  // through configure: historySize, weightModifier, cursorVisible, filteringEnabled. The rest is
  // the framework's own.
  HWND__* targetWindow = nullptr;  // the window raw input is registered for; null while released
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
  // One byte per button, left, right, middle: 1 down, 0 up. Each snapshot exchanges the two
  // buffers; read them through buttonDown and buttonPressed.
  std::uint8_t buttonBuffer1[kButtonCount] = {};
  std::uint8_t buttonBuffer2[kButtonCount] = {};
  std::uint8_t* currentButtons = buttonBuffer1;
  std::uint8_t* previousButtons = buttonBuffer2;
  // A cursorVisible value configured while acquired, waiting for release.
  bool hasPendingCursorVisible = false;
  bool pendingCursorVisible = true;
  // Raw counts moved in the current step (units above); set by each snapshot, cleared by acquire.
  std::int32_t motionX = 0;
  std::int32_t motionY = 0;
  // Raw counts received since the latest snapshot, summed as they arrive.
  std::int32_t unsnappedMotionX = 0;
  std::int32_t unsnappedMotionY = 0;
};

// The program-wide reference to MouseInput::instance(), set by a static initialiser.
extern MouseInput& mouse;

}  // namespace velmora
