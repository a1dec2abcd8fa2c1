// Switching the main window between its framed form and a borderless topmost popup covering the
// primary screen; the display mode is never changed.
#include "GL3Application.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"
#include "window/FullScreenLogic.h"
#include "window/ScopedFlag.h"

namespace velmora {

namespace {

constexpr UINT kReframeFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW;

}  // namespace

void GL3Application::toggleFullScreen() {
  {
    // The sizes on the way are not reported: onResize sees the final one, after the switch.
    const ScopedFlag hold(resizeReports.held);
    switchFullScreen();
  }
  reportClientSize(false);
}

void GL3Application::switchFullScreen() {
  // The procedure runs inside SetWindowLongA and SetWindowPos; the WM_SIZE sent by each
  // SetWindowPos has the last word on the client size, so it is set before the call.
  isFullScreen = !isFullScreen;
  if (isFullScreen) {
    savedExStyle = sys().GetWindowLongA(window, GWL_EXSTYLE);
    savedStyle = sys().GetWindowLongA(window, GWL_STYLE);
    sys().GetWindowRect(window, &savedWindowRect);
    fullScreenEntry.clientWidth = clientWidth;
    fullScreenEntry.clientHeight = clientHeight;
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
    restoreSavedClientSize();
  }
}

void GL3Application::restoreSavedClientSize() {
  // The framed rectangle can come back with another client size (a frame whose metrics the
  // platform computes differently once restyled, a window manager's adjustment): the client
  // size it had before full screen wins, through the outer size its style needs for it.
  const bool knownSize = fullScreenEntry.clientWidth > 0 && fullScreenEntry.clientHeight > 0;
  if (!knownSize || (clientWidth == fullScreenEntry.clientWidth &&
                     clientHeight == fullScreenEntry.clientHeight)) {
    return;
  }
  RECT outer = {0, 0, fullScreenEntry.clientWidth, fullScreenEntry.clientHeight};
  sys().AdjustWindowRectEx(&outer, static_cast<DWORD>(savedStyle), FALSE,
                           static_cast<DWORD>(savedExStyle));
  callRunningWindowProc(sys().SetWindowPos, window, nullptr, 0, 0, outer.right - outer.left,
                        outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client = {};
  if (sys().GetClientRect(window, &client)) {
    clientWidth = client.right - client.left;
    clientHeight = client.bottom - client.top;
  }
}

void GL3Application::followDisplayChange() {
  if (!isFullScreen) {
    return;
  }
  // Runs inside the window procedure: what SetWindowPos runs there is rethrown by the caller's
  // platform call.
  const std::int32_t screenWidth = sys().GetSystemMetrics(SM_CXSCREEN);
  const std::int32_t screenHeight = sys().GetSystemMetrics(SM_CYSCREEN);
  const WindowPlacement saved = {savedWindowRect.left, savedWindowRect.top, savedWindowRect.right,
                                 savedWindowRect.bottom};
  const WindowPlacement placed = placementInsideScreen(saved, screenWidth, screenHeight);
  savedWindowRect = {placed.left, placed.top, placed.right, placed.bottom};
  clientWidth = screenWidth;
  clientHeight = screenHeight;
  sys().SetWindowPos(window, HWND_TOPMOST, 0, 0, screenWidth, screenHeight, SWP_NOACTIVATE);
}

}  // namespace velmora
