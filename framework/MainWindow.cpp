// The main window: class registration, hidden creation at half the screen, and the routing of its
// messages to the application object.
#include <cstdint>
#include <exception>

#include "GL3Application.h"
#include "MainWindowLogic.h"
#include "input/GamepadInput.h"
#include "input/KeyboardInput.h"
#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace velmora {

bool GL3Application::createMainWindow() {
  if (sys().RegisterClassExA(&windowClass) == 0) {
    return false;
  }
  // The procedure runs inside this call and stores the object with the window on WM_NCCREATE.
  // The procedure may have stored the window already; the call's own result, null when creation
  // was refused, is stored before a held exception leaves.
  callRunningWindowProc([this] {
    window = sys().CreateWindowExA(kMainWindowExStyle, windowClass.lpszClassName, windowTitle,
                                   kMainWindowStyle, 0, 0, 0, 0, nullptr, nullptr,
                                   windowClass.hInstance, this);
  });
  if (window == nullptr) {
    sys().UnregisterClassA(windowClass.lpszClassName, moduleHandle);
    return false;
  }

  // Read in this order: an argument list would leave the order of the two calls open.
  const std::int32_t screenWidth = sys().GetSystemMetrics(SM_CXSCREEN);
  const std::int32_t screenHeight = sys().GetSystemMetrics(SM_CYSCREEN);
  const ClientPlacement client = centredHalfScreen(screenWidth, screenHeight);

  RECT rect = {};
  sys().SetRect(&rect, client.left, client.top, client.left + client.width,
                client.top + client.height);
  sys().AdjustWindowRectEx(&rect, kMainWindowStyle, FALSE, kMainWindowExStyle);
  callRunningWindowProc(sys().MoveWindow, window, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, TRUE);

  sys().GetClientRect(window, &rect);
  clientWidth = rect.right - rect.left;
  clientHeight = rect.bottom - rect.top;
  return true;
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

LRESULT GL3Application::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MouseInput& mouseInput = MouseInput::instance();
  mouseInput.handleMessage(message, wParam, lParam);
  KeyboardInput& keyboardInput = KeyboardInput::instance();

  switch (message) {
    case WM_CHAR:
      keyboardInput.lastChar = static_cast<std::uint32_t>(wParam);
      break;

    case WM_DESTROY:
      sys().PostQuitMessage(exitCode);
      return 0;

    case WM_SIZE: {
      const ClientSize size = clientSizeFromSizeMessage(static_cast<std::uint64_t>(lParam));
      clientWidth = size.width;
      clientHeight = size.height;
      break;
    }

    case WM_ACTIVATE:
      switch (activationFor(wParam)) {
        case Activation::kDeactivate:
          if (isFullScreen) {
            sys().ShowWindow(window, SW_MINIMIZE);
          }
          mouseInput.release();
          isActive = false;
          break;
        case Activation::kActivate:
          mouseInput.acquire(window);
          isActive = true;
          break;
        case Activation::kIgnore:
          break;
      }
      break;

    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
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

}  // namespace velmora
