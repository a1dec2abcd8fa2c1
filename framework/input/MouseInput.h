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
//                       not summed over messages, kept when the mouse stops); a device that
//                       reports absolute positions (remote desktop, virtual machine, pen tablet)
//                       counts the pixels moved since its previous report, on the virtual desktop
//                       where it says so, else on the primary screen; filtered and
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
//   buttons             as seen by the latest and the previous snapshot: buttonDown, buttonPressed;
//                       buttonTapped also catches a click that began and ended between them
//   frameMotionX/Y      like motionX/Y, for the frame: counts since the previous frame, read in
//                       onFrame
//
// Thread: run()'s only, every member: the window procedure, the frame loop and the hooks share the
// object without a lock.
#pragma once

#include <cstdint>

// The platform's window and icon handle types, declared here so that this header needs no Windows
// header.
struct HWND__;
struct HICON__;

namespace velmora {

struct CursorLockGeometry;

// The buttons: the first three are indices into the button buffers; the side buttons (X1 back, X2
// forward) are followed through their messages.
enum class MouseButton : std::uint8_t { kLeft = 0, kRight = 1, kMiddle = 2, kX1 = 3, kX2 = 4 };

// How the cursor behaves over the main window; see MouseInput::setCursorMode.
enum class CursorMode : std::uint8_t { kNormal = 0, kHidden = 1, kLocked = 2 };

// The cursor image over the main window's client area; see MouseInput::setCursorShape.
enum class CursorShape {
  kArrow,
  kIBeam,
  kCrosshair,
  kHand,
  kResizeHorizontal,
  kResizeVertical,
  kResizeDiagonalDown,  // top left to bottom right
  kResizeDiagonalUp,    // bottom left to top right
  kResizeAll,
  kNotAllowed,
  kWait
};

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

  // During onMouseButton: the kModifier* bits (Shift, Control, Alt, Super) held when the button
  // event was delivered; 0 outside it.
  std::uint32_t buttonModifiers = 0;

  // Reads for applications, as the latest snapshots left the buttons; a value outside the enum
  // reads as up. Thread: run()'s only. Never fail.
  // Whether the button is down in the latest snapshot.
  bool buttonDown(MouseButton button) const;
  // Whether the button is down in the latest snapshot and was up in the one before: true only in
  // the first update step that sees it down. A press and release between two snapshots is not
  // seen. Each acquire (window activation) clears both snapshots.
  bool buttonPressed(MouseButton button) const;
  // Whether the button went down at any moment between the previous snapshot and the latest one,
  // even when it was let go again before the latest: buttonPressed, and every click in between
  // (a 5 ms click that no snapshot saw down). The side buttons, whose state the snapshots take
  // from their messages, answer buttonDown, buttonPressed and buttonTapped alike.
  bool buttonTapped(MouseButton button) const;

  // Changes the four settings; the framework never calls this. historySize is clamped to 1..10,
  // weightModifier to 0..1 (a NaN takes the default 0.2). filteringEnabled, historySize and
  // weightModifier act from the next raw motion on. cursorVisible acts at once while the mouse is
  // released; changed while it is acquired, it takes effect at the next release, so that the
  // release undoes exactly what its acquire did and the next acquire follows the new value.
  // Thread: run()'s only. Never fails: out-of-range values are clamped as above.
  void configure(const MouseSettings& settings);
  // The settings as last configured, a cursorVisible change still waiting for release included.
  // Thread: run()'s only. Never fails.
  MouseSettings settings() const;

  // Chooses how the cursor behaves over the main window, at any time (also in onInit, before the
  // window is shown; it takes effect when the window is activated):
  //   kNormal  as the platform shows it (the default)
  //   kHidden  no cursor image over the client area while the window is active
  //   kLocked  hidden, kept inside the client area and brought back to its centre after every
  //            move, so that relative motion (motionX/Y, deltaX/Y, frameMotionX/Y) never stops at
  //            an edge; the return to the centre is no motion, and a centre the cursor cannot
  //            reach (off the screen) is asked for once a frame at most. Let go while the window is
  //            inactive or minimised and taken again when it is active and shown again. When the
  //            platform refuses to confine the cursor, the mode becomes kHidden (cursorMode()
  //            tells), which is no error.
  // A value outside the enum acts as kNormal. Independent of the cursorVisible setting.
  // Thread: run()'s only. No result: a refused confinement shows as kHidden, as above.
  void setCursorMode(CursorMode mode);
  // The mode in effect: the one chosen, or kHidden after a refused confinement.
  // Thread: run()'s only. Never fails.
  CursorMode cursorMode() const;
  // Whether the cursor is confined now (kLocked, window active and shown). Thread: run()'s only.
  bool cursorLocked() const { return lockInEffect; }
  // Chooses the system cursor shown over the client area, at any time: at once when the pointer is
  // over the active window, else from its next move over the client. kArrow (the default) is the
  // window class's arrow; a value outside the enum is kArrow too. Drops a custom cursor. The hidden
  // and locked modes still hide the cursor.
  // Thread: run()'s only. No result: a system cursor the platform refuses is not reported.
  void setCursorShape(CursorShape shape);
  // Makes a cursor from 32-bit RGBA rows (top row first, alpha 0 transparent) with its hot spot at
  // (hotX, hotY) and shows it over the client area as setCursorShape does; the previous custom
  // cursor is destroyed. False, with the current cursor kept, for a null image, a side below 1 or
  // above 256, a hot spot outside the image, or a platform refusal.
  // Thread: run()'s only. Failure: false, as above.
  bool setCustomCursor(int width, int height, const std::uint8_t* rgba, int hotX, int hotY);
  // Moves the pointer to client pixel (x, y) of the main window. False while the mouse is not
  // acquired (the window inactive) or when the platform refuses. In the locked mode the move also
  // sets where the pointer goes back to when the mode is left.
  // Thread: run()'s only. Failure: false, the pointer where it was.
  bool setCursorPosition(int x, int y);
  // Registers `window` for raw mouse input (once while acquired), hides the cursor when asked to
  // and starts the motion state afresh (motionX/Y read 0 until the next snapshot). False, with
  // nothing changed, for a null window or a failed registration. Called by the framework on
  // activation.
  bool acquire(HWND__* window);
  // Shows the cursor again if acquire hid it and forgets the target window. Called by the
  // framework on deactivation and at process exit.
  void release();
  // Feeds one window message (WM_INPUT, WM_MOUSEMOVE, WM_MOUSEWHEEL, the buttons, and the window's
  // WM_SIZE, WM_MOVE and WM_DESTROY); never consumes it. The main window's handler calls the same
  // shares (followRawInput, followMove, ...) from each message's own case, before the window's
  // work. Thread: run()'s only. No result: a raw record that cannot be read is skipped.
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

  static constexpr int kHistoryLength = 10;
  static constexpr int kButtonCount = 3;
  static constexpr int kAllButtonCount = 5;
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
  // Raw counts moved in the current step (units above); set by each snapshot, cleared by acquire.
  std::int32_t motionX = 0;
  std::int32_t motionY = 0;
  // Raw counts moved between the last two frames.
  std::int32_t frameMotionX = 0;
  std::int32_t frameMotionY = 0;

 private:
  // The framework's window and frame loop drive the mouse; tests reach it through TestAccess.
  friend class GL3Application;
  friend class TestAccess;
  struct RecentreRequest;
  friend bool recentreAfterMove(const CursorLockGeometry& geometry, std::int32_t x, std::int32_t y,
                                RecentreRequest& request);

  // Whether the framework answers a WM_SETCURSOR with this lParam by showing no cursor: a hiding
  // mode, the mouse acquired, and the cursor over the client area.
  bool hidesCursorFor(std::intptr_t lParam) const;

  // The cursor the framework shows for a WM_SETCURSOR over the client area: null while the class
  // cursor is to be shown (kArrow, no custom cursor).
  HICON__* chosenCursor() const { return customCursor != nullptr ? customCursor : shapeCursor; }

  // The mouse's share of the main window's messages, each called from that message's case of the
  // window's handler before the window's own work: WM_INPUT's raw record (read into the one record
  // buffer, applied as motion or as an absolute position), WM_MOUSEMOVE's client position (and,
  // while locked, the move back to the centre), WM_SIZE's minimised state (a confining mode
  // follows the new client area), WM_MOVE (a lock in effect is taken again for the new place).
  // WM_MOUSEWHEEL's share is accumulateWheel, a button message's trackButtonMessage, and
  // WM_DESTROY's letGoCursorLock.
  void followRawInput(std::intptr_t lParam);
  void followMove(std::intptr_t lParam);
  void followSize(std::uintptr_t wParam);
  void followWindowMove();

  // Platform-free steps of the operations above.
  void resetMotionState();
  void applyRawMotion(std::int32_t lastX, std::int32_t lastY);
  // An absolute raw report at pixel (x, y): moves by the difference from the previous absolute
  // report; the first one after acquire or after a relative report only sets the position. With
  // `counts` false (the lock settling) the position is kept without motion.
  void applyAbsolutePosition(std::int32_t x, std::int32_t y, bool counts = true);
  // A relative report ends a run of absolute ones: the next absolute report starts afresh.
  void forgetAbsolutePosition() { hasAbsolutePosition = false; }
  // An absolute coordinate, 0 to 65535 across `extent` pixels from `origin`, as the pixel it
  // names: 0 is the first pixel, 65535 the last; out-of-range values are clamped.
  static std::int32_t absoluteToPixel(std::int32_t coordinate, std::int32_t origin,
                                      std::int32_t extent);
  void trackCursor(std::intptr_t lParam);
  void accumulateWheel(std::uintptr_t wParam);
  void exchangeButtonBuffers();
  void updateWheelDelta();
  // Hands the motion summed since the previous snapshot to motionX/Y and starts a new sum.
  void takeStepMotion();
  // Follows a button message (held state and the presses the snapshots latch); any other message
  // changes nothing.
  void trackButtonMessage(std::uint32_t message, std::uintptr_t wParam);
  // The snapshot's latching of button presses and of the side buttons' states.
  void latchButtons();
  // Hands the motion since the previous frame to frameMotionX/Y. Called by the frame loop before
  // onFrame.
  void takeFrameMotion();
  // Puts a cursorVisible change held while acquired into effect; release() ends with it.
  void applyDeferredSettings();
  // The platform side of the cursor mode: confines or lets go as the mode and the window's state
  // ask; takes the confinement afresh for the client area's place and size; lets it go.
  void applyCursorMode();
  void takeCursorLock();
  void letGoCursorLock();
  // Destroys the custom cursor, if any, after taking it off the screen.
  void dropCustomCursor();
  // Shows the chosen cursor now when the pointer is over the acquired window and no mode hides it.
  void showChosenCursor();
  // Called by the frame loop before onFrame while locked: takes the lock again when the platform
  // has dropped the confinement or the cursor is outside the area (Wine confines and moves the
  // cursor only once the window holds the pointer, which can come frames after activation).
  void maintainCursorLock();
  // Platform-free parts of the lock: keeps what takeCursorLock confined to (the lock then settles
  // until the cursor is seen at the centre, or for kLockSettleFrames frames when it never gets
  // there), the kept area as geometry, whether the platform's clip rectangle still holds the
  // cursor in that area, one frame of settling, and whether raw motion counts now: not while the
  // lock settles, when the platform's own moves of the cursor (the confinement pulling it in from
  // outside, the move to the centre) show up as raw motion under Wine.
  void keepLockGeometry(const CursorLockGeometry& geometry);
  CursorLockGeometry lockGeometry() const;
  bool clipHoldsLock(std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom) const;
  // Whether a screen position lies in the locked area.
  bool lockAreaHolds(std::int32_t x, std::int32_t y) const;
  void countLockSettleFrame();
  bool rawMotionCounts() const;
  static constexpr int kLockSettleFrames = 10;

  // A cursorVisible value configured while acquired, waiting for release.
  bool hasPendingCursorVisible = false;
  bool pendingCursorVisible = true;
  // Raw counts received since the latest snapshot, summed as they arrive.
  std::int32_t unsnappedMotionX = 0;
  std::int32_t unsnappedMotionY = 0;
  // Bits by button index (1 << kX1 ...): held as the button messages tell, pressed since the
  // latest snapshot, pressed between the last two snapshots; the side buttons at the last two
  // snapshots.
  std::uint8_t heldButtonBits = 0;
  std::uint8_t unsnappedPressBits = 0;
  std::uint8_t tappedButtonBits = 0;
  std::uint8_t currentSideButtonBits = 0;
  std::uint8_t previousSideButtonBits = 0;
  // Raw counts received since the latest frame.
  std::int32_t unframedMotionX = 0;
  std::int32_t unframedMotionY = 0;
  // The cursor mode in effect, whether the confinement is, whether the window is minimised (from
  // WM_SIZE), and the client area's centre in client and screen coordinates while confined.
  CursorMode chosenCursorMode = CursorMode::kNormal;
  bool lockInEffect = false;
  bool lockSettling = false;
  std::int32_t lockSettleFramesLeft = 0;
  bool windowMinimised = false;
  std::int32_t lockLeft = 0;
  std::int32_t lockTop = 0;
  std::int32_t lockRight = 0;
  std::int32_t lockBottom = 0;
  std::int32_t lockCentreClientX = 0;
  std::int32_t lockCentreClientY = 0;
  std::int32_t lockCentreScreenX = 0;
  std::int32_t lockCentreScreenY = 0;
  // The pointer's screen position when the lock was taken, put back when the locked mode is left.
  struct LockReturn {
    bool held = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
  } lockReturn;
  // The client position of the latest move that asked for the centre, while no move has been at
  // the centre since.
  struct RecentreRequest {
    bool pending = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
  } recentreRequest;
  // The chosen system cursor (null for the class arrow) and the custom cursor made from pixels.
  HICON__* shapeCursor = nullptr;
  HICON__* customCursor = nullptr;
  // The pixel of the latest absolute raw report, and whether there is one since acquire or since
  // the latest relative report.
  bool hasAbsolutePosition = false;
  std::int32_t absoluteX = 0;
  std::int32_t absoluteY = 0;
};

// The program-wide reference to MouseInput::instance(), set by a static initialiser.
extern MouseInput& mouse;

}  // namespace velmora
