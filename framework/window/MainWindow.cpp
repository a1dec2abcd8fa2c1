// The main window: class registration, hidden creation at half the screen, the routing of its
// messages to the application object, size reports, size limits and DPI changes.
#include <cstdint>
#include <exception>

#include "GL3Application.h"
#include "clipboard/ClipboardOwner.h"
#include "input/GamepadInput.h"
#include "input/InputEventsLogic.h"
#include "input/KeyboardInput.h"
#include "input/MouseInput.h"
#include "loop/FrameLoopLogic.h"
#include "platform/PlatformCalls.h"
#include "platform/ProcAddressCast.h"
#include "platform/WindowProcException.h"
#include "window/MainWindowLogic.h"
#include "window/ScopedFlag.h"
#include "window/WindowControlLogic.h"

namespace velmora {

namespace {

constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED, declared only for Windows 8.1 on

// The DPI of the window's monitor, or 0 when the system cannot tell. GetDpiForWindow exists from
// Windows 10 1607 on: looked up, so that the program still starts on older systems.
UINT dpiOfWindow(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  const HMODULE user32 = sys().GetModuleHandleA("user32.dll");
  if (user32 == nullptr) {
    return 0;
  }
  const auto getDpiForWindow =
      procAddressAs<GetDpiForWindowFunction>(sys().GetProcAddress(user32, "GetDpiForWindow"));
  return getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
}

Foreground foregroundAs(HWND window) {
  const HWND foreground = sys().GetForegroundWindow();
  if (foreground == nullptr) {
    return Foreground::kNone;
  }
  return foreground == window ? Foreground::kThisWindow : Foreground::kOtherWindow;
}

// Calls `change` with the activation a step asks for, when it asks for one.
template <typename Change>
void follow(Activation activation, Change&& change) {
  if (activation != Activation::kIgnore) {
    change(activation == Activation::kActivate);
  }
}

}  // namespace

bool GL3Application::createMainWindow() {
  if (sys().RegisterClassExA(&windowClass) == 0) {
    return false;
  }
  // The procedure runs inside this call and stores the object with the window on WM_NCCREATE.
  // The procedure may have stored the window already; the call's own result, null when creation
  // was refused, is stored before a held exception leaves.
  const DWORD style = mainWindowStyle(resizable);
  callRunningWindowProc([this, style] {
    window =
        sys().CreateWindowExA(kMainWindowExStyle, windowClass.lpszClassName, windowTitle, style, 0,
                              0, 0, 0, nullptr, nullptr, windowClass.hInstance, this);
  });
  if (window == nullptr) {
    sys().UnregisterClassA(windowClass.lpszClassName, moduleHandle);
    return false;
  }
  setClipboardOwnerWindow(window);

  // Read in this order: an argument list would leave the order of the two calls open.
  const std::int32_t screenWidth = sys().GetSystemMetrics(SM_CXSCREEN);
  const std::int32_t screenHeight = sys().GetSystemMetrics(SM_CYSCREEN);
  const ClientPlacement client = initialClientPlacement(
      screenWidth, screenHeight,
      {initialClientWidth, initialClientHeight, initialClientX, initialClientY},
      {minimumClientWidth, minimumClientHeight, maximumClientWidth, maximumClientHeight});

  RECT rect = {};
  sys().SetRect(&rect, client.left, client.top, client.left + client.width,
                client.top + client.height);
  sys().AdjustWindowRectEx(&rect, style, FALSE, kMainWindowExStyle);
  if (!callRunningWindowProc(sys().MoveWindow, window, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, TRUE)) {
    reportFrameworkMessage(frameworkWarning,
                           "MoveWindow refused: the window keeps the place and size it was "
                           "created with");
  }

  sys().GetClientRect(window, &rect);
  clientWidth = rect.right - rect.left;
  clientHeight = rect.bottom - rect.top;
  const UINT dpi = dpiOfWindow(window);
  if (dpi == 0) {
    reportFrameworkMessage(frameworkInformation,
                           "GetDpiForWindow is not available: the content scale stays 1");
  }
  sizeAndPlace.contentScale = contentScaleForDpi(dpi);
  if (acceptDroppedFiles) {
    sys().DragAcceptFiles(window, TRUE);
  }
  return true;
}

float GL3Application::contentScale() const { return sizeAndPlace.contentScale; }

void GL3Application::reportClientSize(bool force) {
  if (!resizeReports.on || resizeReports.held) {
    return;
  }
  const ClientSize reported{resizeReports.width, resizeReports.height};
  const ClientSize now{clientWidth, clientHeight};
  // A forced report (a DPI change) still never carries a minimised window's 0 x 0.
  if (!isReportedResize(0, reported, now) && !(force && isReportedResize(0, {}, now))) {
    return;
  }
  resizeReports.width = clientWidth;
  resizeReports.height = clientHeight;
  onResize(clientWidth, clientHeight);
}

void GL3Application::applyMinimumClientSize(LPARAM minMaxInfo) {
  auto* limits = reinterpret_cast<MINMAXINFO*>(minMaxInfo);
  if (limits == nullptr || !hasMinimumClientSize(minimumClientWidth, minimumClientHeight)) {
    return;
  }
  // The frame of the window's current style: full screen has none.
  RECT frame = {};
  sys().AdjustWindowRectEx(&frame, static_cast<DWORD>(sys().GetWindowLongA(window, GWL_STYLE)),
                           FALSE, static_cast<DWORD>(sys().GetWindowLongA(window, GWL_EXSTYLE)));
  const TrackSize track =
      minimumTrackSize({limits->ptMinTrackSize.x, limits->ptMinTrackSize.y}, minimumClientWidth,
                       minimumClientHeight, {frame.right - frame.left, frame.bottom - frame.top});
  limits->ptMinTrackSize.x = track.width;
  limits->ptMinTrackSize.y = track.height;
}

void GL3Application::applyDpiChange(WPARAM wParam, LPARAM suggested) {
  const MSG* queued = postedInDispatch;
  const bool posted = queued != nullptr && queued->hwnd == window &&
                      queued->message == kDpiChangedMessage && queued->wParam == wParam &&
                      queued->lParam == suggested;
  const DpiChangeUse use = dpiChangeUseFor(posted, sys().InSendMessageEx(nullptr));
  if (use == DpiChangeUse::kIgnore) {
    return;
  }
  const RECT* rect =
      use == DpiChangeUse::kScaleAndRectangle ? reinterpret_cast<const RECT*>(suggested) : nullptr;
  if (use == DpiChangeUse::kScaleAndRectangle && rect == nullptr) {
    return;
  }
  sizeAndPlace.contentScale =
      contentScaleAfterDpiChange(dpiOfWindow(window), wParam, sizeAndPlace.contentScale);
  // Full screen keeps covering the screen; leaving it restores the saved framed rectangle.
  if (isFullScreen || rect == nullptr) {
    reportClientSize(true);
    return;
  }
  const WindowRectangle rectangle{rect->left, rect->top, rect->right, rect->bottom};
  const WindowBounds bounds = boundsFromSuggestedRectangle(&rectangle);
  if (bounds.apply) {
    // The procedure runs inside SetWindowPos; its WM_SIZE updates the client size, and the one
    // report follows.
    const ScopedFlag hold(resizeReports.held);
    callRunningWindowProc(sys().SetWindowPos, window, nullptr, bounds.left, bounds.top,
                          bounds.width, bounds.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  reportClientSize(true);
}

LRESULT CALLBACK GL3Application::staticWindowProc(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  // Nothing may unwind into the platform's frames: the exception is held and rethrown by the
  // framework once the platform call that ran this procedure has returned.
  try {
    GL3Application* application =
        reinterpret_cast<GL3Application*>(sys().GetWindowLongPtrA(window, GWLP_USERDATA));
    // Any program can send WM_NCCREATE to the live window: only the first, while the slot is still
    // empty, comes from CreateWindowExA and binds the object.
    if (message == WM_NCCREATE && application == nullptr) {
      application = static_cast<GL3Application*>(
          reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
      sys().SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(application));
    }
    if (application == nullptr) {
      return sys().DefWindowProcA(window, message, wParam, lParam);
    }
    application->window = window;
    return application->handleMessage(window, message, wParam, lParam);
  } catch (...) {
    holdWindowProcException(std::current_exception());
    return 0;
  }
}

void GL3Application::changeActivation(bool active) {
  if (active == isActive) {
    return;
  }
  // Set first: minimising sends WM_ACTIVATE again, which then finds nothing left to change.
  isActive = active;
  MouseInput& mouseInput = MouseInput::instance();
  if (active) {
    // Retried at the next activation; the keyboard and the cursor position still work.
    if (!mouseInput.acquire(window)) {
      reportFrameworkMessage(frameworkWarning,
                             "RegisterRawInputDevices refused: no raw mouse motion while active");
    }
    KeyboardInput::instance().acquire();
  } else {
    releaseReportedInput();
    if (isFullScreen) {
      sys().ShowWindow(window, SW_MINIMIZE);
    }
    mouseInput.release();
  }
}

void GL3Application::releaseReportedInput() {
  // The releases of keys and buttons held now go to another window: each press still gets one.
  KeyboardInput& keyboardInput = KeyboardInput::instance();
  keyboardInput.releaseReportedKeys([this](const KeyEvent& release) { onKey(release); });
  keyboardInput.releaseHeldKeys();
  if (releaseReportedButtons()) {
    callRunningWindowProc(sys().ReleaseCapture);
  }
}

bool GL3Application::releaseReportedButtons() {
  const bool anyDown = reportedButtons != 0;
  MouseInput::instance().buttonModifiers = 0;
  for (std::uint8_t button = 0; button < kReportedButtonCount; ++button) {
    if ((reportedButtons & (1u << button)) != 0) {
      reportedButtons = static_cast<std::uint8_t>(reportedButtons & ~(1u << button));
      onMouseButton(static_cast<MouseButton>(button), false, reportedButtonX, reportedButtonY);
    }
  }
  reportedButtons = 0;
  return anyDown;
}

void GL3Application::confirmActivation() {
  const ActivationStep step = activationStepForCheck(foregroundAs(window));
  activationCheck.toConfirm = step.askAgain;
  if (!step.askAgain) {
    activationCheck.foregroundWaitMilliseconds = 0;
  }
  follow(step.activation, [this](bool active) { changeActivation(active); });
}

LRESULT GL3Application::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Any message is an event for the frame loop, one the hook answers too, but the platform's own
  // upkeep.
  messageSeen = messageSeen || wakesFrame(message);
  LRESULT answered = 0;
  if (onAnyWindowMessage(window, message, wParam, lParam, answered)) {
    return answered;
  }
  // One case per message, all of its work: the mouse's share, then the keyboard's, then the event
  // hook, then the window's own.
  MouseInput& mouseInput = MouseInput::instance();
  switch (message) {
    case WM_INPUT:
      mouseInput.followRawInput(lParam);
      break;

    case WM_KEYDOWN:
    case WM_KEYUP:
      handleKeyMessage(message, wParam, lParam);
      break;

    case WM_SYSKEYDOWN:
      handleKeyMessage(message, wParam, lParam);
      // Alt+F4 goes on to the default procedure, which closes the window as in every program.
      if (isForwardedSystemKey(static_cast<std::uint64_t>(wParam))) {
        return sys().DefWindowProcA(window, message, wParam, lParam);
      }
      return 0;

    case WM_SYSKEYUP:
      handleKeyMessage(message, wParam, lParam);
      return 0;

    case WM_CHAR:
      handleCharMessage(wParam);
      break;

    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
      handleButtonMessage(message, wParam, lParam);
      break;

    case WM_MOUSEWHEEL:
      mouseInput.accumulateWheel(wParam);
      onScroll(0.0f, wheelNotches(wParam));
      break;

    case WM_MOUSEHWHEEL:
      onScroll(wheelNotches(wParam), 0.0f);
      break;

    case WM_MOUSEMOVE:
      mouseInput.followMove(lParam);
      handleMouseMoveMessage(lParam);
      break;

    case WM_MOUSELEAVE:
      handleMouseLeaveMessage();
      break;

    case WM_CAPTURECHANGED:
      // Another window or the platform took the capture: the releases of the buttons down go there.
      if (reinterpret_cast<HWND>(lParam) != window) {
        releaseReportedButtons();
      }
      break;

    case WM_SETCURSOR:
      if (handleSetCursorMessage(lParam)) {
        return TRUE;
      }
      break;

    case WM_KILLFOCUS:
      KeyboardInput::instance().releaseHeldKeys();
      handleFocusMessage(false);
      break;

    case WM_SETFOCUS:
      handleFocusMessage(true);
      break;

    case WM_ACTIVATE:
      handleActivateMessage(wParam);
      break;

    case WM_SIZE:
      mouseInput.followSize(wParam);
      handleSizeMessage(wParam, lParam);
      break;

    case WM_MOVE:
      mouseInput.followWindowMove();
      handleMoveMessage(lParam);
      break;

    case WM_GETMINMAXINFO:
      handleGetMinMaxInfo(lParam);
      break;

    case kDpiChangedMessage:
      applyDpiChange(wParam, lParam);
      break;

    case WM_DISPLAYCHANGE:
      followDisplayChange();
      break;

    case WM_CLOSE:
      if (!handleCloseMessage()) {
        return 0;
      }
      break;

    case WM_DESTROY:
      handleDestroyMessage();
      return 0;

    case WM_DROPFILES:
      handleDropFilesMessage(wParam);
      return 0;

    case WM_DEVICECHANGE:
      // A pad may have come: the absent ones are asked at the next snapshot.
      GamepadInput::instance().devicesChanged();
      break;

    case WM_SYSCOMMAND:
      if (isSuppressedSystemCommand(wParam)) {
        return 0;
      }
      break;

    default:
      break;
  }
  return onWindowMessage(window, message, wParam, lParam);
}

void GL3Application::handleKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  KeyboardInput& keyboardInput = KeyboardInput::instance();
  keyboardInput.followKeyMessage(message, wParam, lParam);
  KeyEvent event = keyEventFromMessage(message, wParam, static_cast<std::uint64_t>(lParam),
                                       keyboardInput.heldModifiers());
  event.locks = keyboardInput.toggledLocks();
  if (!isReportedKeyEvent(event) || hidesAltGrControl(message, wParam, lParam)) {
    return;
  }
  onKey(keyboardInput.reportKeyEvent(event));
}

void GL3Application::handleButtonMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  MouseInput& mouseInput = MouseInput::instance();
  mouseInput.trackButtonMessage(message, wParam);
  const ButtonMessage button = buttonMessage(message, wParam);
  if (!button.isButton) {
    return;  // a side button message that names neither side button
  }
  const auto position = static_cast<std::uint32_t>(lParam);
  const auto x = static_cast<std::int16_t>(position & 0xFFFFu);
  const auto y = static_cast<std::int16_t>(position >> 16);
  // While a button is down the window holds the capture, so that its release comes here even
  // when the pointer has left the window.
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(button.button));
  const std::uint8_t before = reportedButtons;
  reportedButtons = static_cast<std::uint8_t>(button.down ? before | bit : before & ~bit);
  reportedButtonX = x;
  reportedButtonY = y;
  if (before == 0 && reportedButtons != 0) {
    callRunningWindowProc(sys().SetCapture, window);
  } else if (before != 0 && reportedButtons == 0) {
    callRunningWindowProc(sys().ReleaseCapture);
  }
  mouseInput.buttonModifiers = KeyboardInput::instance().heldModifiers();
  onMouseButton(button.button, button.down, x, y);
  mouseInput.buttonModifiers = 0;
}

void GL3Application::handleCharMessage(WPARAM wParam) {
  KeyboardInput::instance().lastChar = static_cast<std::uint32_t>(wParam);
  char32_t codePoint = 0;
  if (textCodePointOf(wParam, codePoint)) {
    onText(codePoint);
  }
}

void GL3Application::handleActivateMessage(WPARAM wParam) {
  // Any program can send or post WM_ACTIVATE, so the platform's foreground window decides.
  const ActivationStep step = activationStepForMessage(wParam, foregroundAs(window));
  follow(step.activation, [this](bool active) { changeActivation(active); });
  activationCheck.toConfirm = step.askAgain;
}

void GL3Application::handleDestroyMessage() {
  MouseInput& mouseInput = MouseInput::instance();
  mouseInput.letGoCursorLock();
  wakeTarget = nullptr;
  setClipboardOwnerWindow(nullptr);
  // The deactivation that comes with the destruction may find the window still in front: a
  // window that is going is active no more.
  if (isActive) {
    isActive = false;
    mouseInput.release();
  }
  sys().PostQuitMessage(exitCode);
}

void GL3Application::reconcileShiftKeys() {
  // Only a Shift the messages hold down is asked about: a call per held Shift and frame.
  KeyboardInput& keyboardInput = KeyboardInput::instance();
  const struct { int key, scanCode; } shifts[] = {{VK_LSHIFT, 0x2A}, {VK_RSHIFT, 0x36}};
  for (const auto& shift : shifts) {
    if (keyboardInput.heldByMessages(shift.key) &&
        (static_cast<std::uint16_t>(sys().GetKeyState(shift.key)) & 0x8000u) == 0) {
      keyboardInput.forgetLostShift(shift.key, shift.scanCode,
                                    [this](const KeyEvent& release) { onKey(release); });
    }
  }
}

bool GL3Application::hidesAltGrControl(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto flags = static_cast<std::uint64_t>(static_cast<std::uint32_t>(lParam));
  if (mayBeAltGrControl(message, wParam, flags)) {
    // The platform posts the fake Control and the right Alt together, with one time stamp.
    TimedKeyMessage control;
    control.message = message;
    control.wParam = wParam;
    control.lParam = flags;
    control.time = static_cast<std::uint32_t>(sys().GetMessageTime());
    MSG queued = {};
    const bool hasNext =
        sys().PeekMessageA(&queued, window, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) != FALSE;
    TimedKeyMessage next;
    next.message = queued.message;
    next.wParam = queued.wParam;
    next.lParam = static_cast<std::uint32_t>(queued.lParam);
    next.time = static_cast<std::uint32_t>(queued.time);
    altGrControlHidden = isAltGrControl(control, hasNext, next);
    return altGrControlHidden;
  }
  const bool controlUp = (message == WM_KEYUP || message == WM_SYSKEYUP) &&
                         (wParam == VK_CONTROL || wParam == VK_LCONTROL) &&
                         (flags & (1u << 24)) == 0;
  if (controlUp && altGrControlHidden) {
    altGrControlHidden = false;
    return true;
  }
  return false;
}

}  // namespace velmora
