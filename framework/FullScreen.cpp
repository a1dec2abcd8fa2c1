// Switching the main window between its framed form and a borderless topmost popup covering the
// primary screen; the display mode is never changed.
#include "FullScreenLogic.h"
#include "GL3Application.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace velmora {

namespace {

constexpr UINT kReframeFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW;

}  // namespace

void GL3Application::toggleFullScreen() {
  // The procedure runs inside SetWindowLongA and SetWindowPos; the WM_SIZE sent by each
  // SetWindowPos has the last word on the client size, so it is set before the call.
  isFullScreen = !isFullScreen;
  if (isFullScreen) {
    savedExStyle = sys().GetWindowLongA(window, GWL_EXSTYLE);
    savedStyle = sys().GetWindowLongA(window, GWL_STYLE);
    sys().GetWindowRect(window, &savedWindowRect);
    callRunningWindowProc(sys().SetWindowLongA, window, GWL_EXSTYLE,
                          static_cast<LONG>(kFullScreenExStyle));
    callRunningWindowProc(sys().SetWindowLongA, window, GWL_STYLE,
                          static_cast<LONG>(kFullScreenStyle));
    callRunningWindowProc(sys().SetWindowPos, window, HWND_TOPMOST, 0, 0, 0, 0, kReframeFlags);
    clientWidth = sys().GetSystemMetrics(SM_CXSCREEN);
    clientHeight = sys().GetSystemMetrics(SM_CYSCREEN);
    callRunningWindowProc(sys().SetWindowPos, window, HWND_TOPMOST, 0, 0, clientWidth, clientHeight,
                          SWP_SHOWWINDOW);
  } else {
    callRunningWindowProc(sys().SetWindowLongA, window, GWL_EXSTYLE, savedExStyle);
    callRunningWindowProc(sys().SetWindowLongA, window, GWL_STYLE, savedStyle);
    callRunningWindowProc(sys().SetWindowPos, window, HWND_NOTOPMOST, 0, 0, 0, 0, kReframeFlags);
    clientWidth = savedWindowRect.right - savedWindowRect.left;
    clientHeight = savedWindowRect.bottom - savedWindowRect.top;
    callRunningWindowProc(sys().SetWindowPos, window, HWND_NOTOPMOST, savedWindowRect.left,
                          savedWindowRect.top, clientWidth, clientHeight, SWP_SHOWWINDOW);
    // A window already on the saved rectangle is neither moved nor sized, so no WM_SIZE replaces
    // the outer size set above: the client rectangle has the last word.
    RECT client = {};
    if (sys().GetClientRect(window, &client)) {
      clientWidth = client.right - client.left;
      clientHeight = client.bottom - client.top;
    }
  }
}

}  // namespace velmora
