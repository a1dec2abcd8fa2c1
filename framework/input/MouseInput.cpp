// The mouse's platform side: raw-input registration, the cursor display count, raw-input records
// and the button key states, around the plain code of MouseInputState.cpp.
#include "input/MouseInput.h"

#include <cstdlib>

#include "input/CursorModeLogic.h"
#include "input/CursorShapeLogic.h"
#include "platform/ImageFromPixels.h"
#include "platform/ImageFromPixelsLogic.h"
#include "platform/PlatformCalls.h"

namespace velmora {

namespace {

constexpr USHORT kGenericDesktopUsagePage = 0x01;
constexpr USHORT kMouseUsage = 0x02;

// The one raw-input record buffer, reused for every WM_INPUT. Its size is the platform's record, so
// a 64-bit build reads the 64-bit layout.
RAWINPUT rawRecord;

// Bytes in a complete mouse record: anything shorter leaves stale motion in the buffer.
constexpr UINT kMouseRecordSize = sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE);

void restoreCursorAtExit() { MouseInput::instance().release(); }

MouseInput& createMouse() {
  static MouseInput mouseInput;
  std::atexit(&restoreCursorAtExit);
  return mouseInput;
}

}  // namespace

MouseInput& MouseInput::instance() {
  static MouseInput& mouseInput = createMouse();
  return mouseInput;
}

bool MouseInput::acquire(HWND__* window) {
  if (window == nullptr) {
    return false;
  }
  if (targetWindow == nullptr) {
    RAWINPUTDEVICE device = {};
    device.usUsagePage = kGenericDesktopUsagePage;
    device.usUsage = kMouseUsage;
    device.dwFlags = 0;
    device.hwndTarget = window;
    if (!sys().RegisterRawInputDevices(&device, 1, sizeof device)) {
      return false;
    }
    targetWindow = window;
  }
  if (!cursorVisible) {
    while (sys().ShowCursor(FALSE) >= 0) {
    }
  }
  resetMotionState();
  if (chosenCursorMode != CursorMode::kNormal) {
    applyCursorMode();
  }
  return true;
}

void MouseInput::release() {
  letGoCursorLock();
  if (!cursorVisible) {
    while (sys().ShowCursor(TRUE) < 0) {
    }
  }
  targetWindow = nullptr;
  applyDeferredSettings();
}

void MouseInput::handleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_INPUT:
      followRawInput(lParam);
      return;
    case WM_MOUSEMOVE:
      followMove(lParam);
      return;
    case WM_SIZE:
      followSize(wParam);
      return;
    case WM_MOVE:
      followWindowMove();
      return;
    case WM_DESTROY:
      letGoCursorLock();
      return;
    case WM_MOUSEWHEEL:
      accumulateWheel(wParam);
      return;
    default:
      trackButtonMessage(message, wParam);
      return;
  }
}

void MouseInput::followRawInput(std::intptr_t lParam) {
  UINT size = sizeof rawRecord;
  const UINT copied = sys().GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT,
                                            &rawRecord, &size, sizeof(RAWINPUTHEADER));
  // A failed or short read leaves the previous message's record in the buffer: skip it rather
  // than apply that motion twice.
  if (copied == static_cast<UINT>(-1) || copied < kMouseRecordSize) {
    return;
  }
  if (rawRecord.header.dwType != RIM_TYPEMOUSE) {
    return;
  }
  const RAWMOUSE& report = rawRecord.data.mouse;
  if ((report.usFlags & MOUSE_MOVE_ABSOLUTE) != 0) {
    // Remote desktops, virtual machines and tablets report where the pointer is, 0..65535
    // across the virtual desktop or the primary screen.
    const bool virtualDesktop = (report.usFlags & MOUSE_VIRTUAL_DESKTOP) != 0;
    const int originX = virtualDesktop ? sys().GetSystemMetrics(SM_XVIRTUALSCREEN) : 0;
    const int originY = virtualDesktop ? sys().GetSystemMetrics(SM_YVIRTUALSCREEN) : 0;
    const int width = sys().GetSystemMetrics(virtualDesktop ? SM_CXVIRTUALSCREEN : SM_CXSCREEN);
    const int height = sys().GetSystemMetrics(virtualDesktop ? SM_CYVIRTUALSCREEN : SM_CYSCREEN);
    applyAbsolutePosition(absoluteToPixel(report.lLastX, originX, width),
                          absoluteToPixel(report.lLastY, originY, height), rawMotionCounts());
    return;
  }
  forgetAbsolutePosition();
  if (!rawMotionCounts()) {
    return;
  }
  applyRawMotion(report.lLastX, report.lLastY);
}

void MouseInput::followMove(std::intptr_t lParam) {
  trackCursor(lParam);
  if (lockInEffect) {
    const CursorLockGeometry geometry = lockGeometry();
    if (recentreAfterMove(geometry, cursorX, cursorY, recentreRequest)) {
      sys().SetCursorPos(lockCentreScreenX, lockCentreScreenY);
    } else if (!cursorNeedsRecentre(geometry, cursorX, cursorY)) {
      lockSettling = false;
    }
  }
}

void MouseInput::followSize(std::uintptr_t wParam) {
  windowMinimised = wParam == SIZE_MINIMIZED;
  if (cursorModeRule(chosenCursorMode).confines && targetWindow != nullptr) {
    applyCursorMode();
  }
}

void MouseInput::followWindowMove() {
  if (lockInEffect) {
    takeCursorLock();
  }
}

void MouseInput::setCursorMode(CursorMode mode) {
  chosenCursorMode = validCursorMode(mode);
  if (targetWindow != nullptr) {
    applyCursorMode();
  }
  if (chosenCursorMode != CursorMode::kLocked && lockReturn.held) {
    lockReturn.held = false;
    sys().SetCursorPos(lockReturn.x, lockReturn.y);
  }
}

void MouseInput::applyCursorMode() {
  if (cursorLockWanted(chosenCursorMode, targetWindow != nullptr, windowMinimised)) {
    takeCursorLock();
  } else {
    letGoCursorLock();
  }
}

void MouseInput::takeCursorLock() {
  RECT client = {};
  POINT origin = {0, 0};
  bool confined = sys().GetClientRect(targetWindow, &client) != FALSE &&
                  sys().ClientToScreen(targetWindow, &origin) != FALSE;
  const CursorLockGeometry geometry = cursorLockGeometry(
      origin.x, origin.y, client.right - client.left, client.bottom - client.top);
  if (confined) {
    RECT clip = {geometry.left, geometry.top, geometry.right, geometry.bottom};
    confined = sys().ClipCursor(&clip) != FALSE;
  }
  if (!confined) {
    // A refused confinement is no error: the cursor stays hidden, and free.
    letGoCursorLock();
    chosenCursorMode = CursorMode::kHidden;
    return;
  }
  POINT before = {};
  if (!lockReturn.held && sys().GetCursorPos(&before)) {
    lockReturn = {true, before.x, before.y};
  }
  keepLockGeometry(geometry);
  recentreRequest.pending = false;
  sys().SetCursorPos(lockCentreScreenX, lockCentreScreenY);
  sys().SetCursor(nullptr);
}

void MouseInput::maintainCursorLock() {
  if (!lockInEffect) {
    return;
  }
  // Each frame may ask for the centre once more from the place the last request left the cursor
  // (a move to the centre that came together with the next one is no reason to stay off it).
  recentreRequest.pending = false;
  // The platform may drop a confinement (Wine keeps it only once the window holds the pointer, and
  // Windows drops it when another program confines or the desktop switches) or refuse the move to
  // the centre: both are asked for again until they hold.
  RECT clip = {};
  POINT cursor = {};
  const bool clipLost =
      sys().GetClipCursor(&clip) && !clipHoldsLock(clip.left, clip.top, clip.right, clip.bottom);
  const bool cursorOutside = sys().GetCursorPos(&cursor) && !lockAreaHolds(cursor.x, cursor.y);
  if (clipLost || cursorOutside) {
    takeCursorLock();
  } else {
    countLockSettleFrame();
  }
}

void MouseInput::letGoCursorLock() {
  if (lockInEffect) {
    lockInEffect = false;
    sys().ClipCursor(nullptr);
  }
}

void MouseInput::snapshot() {
  exchangeButtonBuffers();
  constexpr int kButtonKeys[kButtonCount] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  for (int i = 0; i < kButtonCount; ++i) {
    const auto state = static_cast<USHORT>(sys().GetKeyState(kButtonKeys[i]));
    currentButtons[i] = static_cast<std::uint8_t>((state & 0x8000u) != 0 ? 1 : 0);
  }
  updateWheelDelta();
  takeStepMotion();
  latchButtons();
}

void MouseInput::setCursorShape(CursorShape shape) {
  const std::uint16_t id = systemCursorId(shape);
  // The arrow is the class cursor: the window's messages go on as without a shape.
  HCURSOR cursor =
      id == kArrowCursorId ? nullptr : sys().LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
  dropCustomCursor();
  shapeCursor = cursor;
  showChosenCursor();
}

void MouseInput::showChosenCursor() {
  // At once when the pointer is over the window and no mode hides it; else at its next move.
  POINT pointer = {};
  if (targetWindow == nullptr || cursorModeRule(chosenCursorMode).hidesCursor ||
      !sys().GetCursorPos(&pointer) || sys().WindowFromPoint(pointer) != targetWindow) {
    return;
  }
  HCURSOR cursor = chosenCursor();
  sys().SetCursor(cursor != nullptr ? cursor
                                    : sys().LoadCursorA(nullptr, MAKEINTRESOURCEA(kArrowCursorId)));
}

bool MouseInput::setCustomCursor(int width, int height, const std::uint8_t* rgba, int hotX,
                                 int hotY) {
  if (rgba == nullptr || !isAcceptedImageSize(width, height) ||
      !isHotSpotInside(width, height, hotX, hotY)) {
    return false;
  }
  HICON cursor = createImageFromPixels(width, height, rgba, false, hotX, hotY);
  if (cursor == nullptr) {
    return false;
  }
  dropCustomCursor();
  customCursor = cursor;
  showChosenCursor();
  return true;
}

void MouseInput::dropCustomCursor() {
  if (customCursor != nullptr) {
    // A cursor in use may not be destroyed: the class arrow takes its place first.
    if (sys().GetCursor() == customCursor) {
      sys().SetCursor(sys().LoadCursorA(nullptr, MAKEINTRESOURCEA(kArrowCursorId)));
    }
    sys().DestroyIcon(customCursor);
    customCursor = nullptr;
  }
}

bool MouseInput::setCursorPosition(int x, int y) {
  if (targetWindow == nullptr) {
    return false;
  }
  POINT point = {x, y};
  if (!sys().ClientToScreen(targetWindow, &point)) {
    return false;
  }
  if (lockInEffect) {
    lockReturn = {true, point.x, point.y};
    return true;
  }
  return sys().SetCursorPos(point.x, point.y) != FALSE;
}

}  // namespace velmora
