// Window control: the size, place, state, focus, attention and icon members, and the handlers of
// the messages that carry the window's own events (focus, size kinds, moves, close requests,
// pointer moves and leaves, dropped files, the cursor image).
#include <cstdint>
#include <vector>

#include <shlobj.h>

#include "GL3Application.h"
#include "input/CursorModeLogic.h"
#include "input/MouseInput.h"
#include "platform/ImageFromPixels.h"
#include "platform/ImageFromPixelsLogic.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"
#include "window/MainWindowLogic.h"
#include "window/WindowControlLogic.h"

namespace velmora {

namespace {

constexpr DWORD kRepositionFlags = SWP_NOZORDER | SWP_NOACTIVATE;

// The paths of one drop, converted to UTF-8; kept for the process so that drops after the first
// reuse the storage.
struct DropPaths {
  std::vector<wchar_t> wide;
  std::vector<char> text;
  std::vector<std::size_t> offsets;
  std::vector<const char*> pointers;
};

DropPaths& dropPaths() {
  static DropPaths paths;
  return paths;
}

// Whether the drop's handle is a record of this process that the shell's calls can read: a forged
// handle (another program's, or any number) is none, and the shell would read through it.
bool isReadableDrop(HDROP handle) {
  const auto memory = reinterpret_cast<HGLOBAL>(handle);
  const SIZE_T bytes = sys().GlobalSize(memory);
  if (bytes == 0) {
    return false;
  }
  const auto* header = static_cast<const DROPFILES*>(sys().GlobalLock(memory));
  if (header == nullptr) {
    return false;
  }
  const bool readable = isReadableDropRecord(bytes, header->pFiles, sizeof(DROPFILES));
  sys().GlobalUnlock(memory);
  return readable;
}

}  // namespace

void GL3Application::onFocus(bool) {}

void GL3Application::onMinimize(bool) {}

void GL3Application::onMaximize(bool) {}

void GL3Application::onMove(int, int) {}

bool GL3Application::onCloseRequest() { return true; }

void GL3Application::onMouseMove(int, int) {}

void GL3Application::onMouseEnter(bool) {}

void GL3Application::onDrop(int, const char* const*, int, int) {}

SIZE GL3Application::currentFrameSize() const {
  RECT frame = {};
  sys().AdjustWindowRectEx(&frame, static_cast<DWORD>(sys().GetWindowLongA(window, GWL_STYLE)),
                           FALSE, static_cast<DWORD>(sys().GetWindowLongA(window, GWL_EXSTYLE)));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

bool GL3Application::setClientSize(int width, int height) {
  if (window == nullptr || isFullScreen || width < 1 || height < 1) {
    return false;
  }
  const ClientSize size = clampedClientSize(
      {width, height},
      {minimumClientWidth, minimumClientHeight, maximumClientWidth, maximumClientHeight});
  const SIZE frame = currentFrameSize();
  const TrackSize outer = minimumTrackSize({0, 0}, size.width, size.height, {frame.cx, frame.cy});
  return callRunningWindowProc(sys().SetWindowPos, window, nullptr, 0, 0, outer.width, outer.height,
                               kRepositionFlags | SWP_NOMOVE) != FALSE;
}

bool GL3Application::setClientPosition(int x, int y) {
  if (window == nullptr || isFullScreen) {
    return false;
  }
  // The outer corner lies where the frame's left and top parts put it.
  RECT rect = {};
  sys().SetRect(&rect, x, y, x + 1, y + 1);
  sys().AdjustWindowRectEx(&rect, static_cast<DWORD>(sys().GetWindowLongA(window, GWL_STYLE)),
                           FALSE, static_cast<DWORD>(sys().GetWindowLongA(window, GWL_EXSTYLE)));
  return callRunningWindowProc(sys().SetWindowPos, window, nullptr, rect.left, rect.top, 0, 0,
                               kRepositionFlags | SWP_NOSIZE) != FALSE;
}

POINT GL3Application::clientPosition() const {
  POINT origin = {0, 0};
  if (window == nullptr || !sys().ClientToScreen(window, &origin)) {
    return {0, 0};
  }
  return origin;
}

void GL3Application::minimizeWindow() {
  if (window != nullptr) {
    callRunningWindowProc(sys().ShowWindow, window, SW_MINIMIZE);
  }
}

void GL3Application::maximizeWindow() {
  if (window != nullptr && !isFullScreen) {
    callRunningWindowProc(sys().ShowWindow, window, SW_MAXIMIZE);
  }
}

void GL3Application::restoreWindow() {
  if (window != nullptr) {
    callRunningWindowProc(sys().ShowWindow, window, SW_RESTORE);
  }
}

bool GL3Application::isMinimized() const { return window != nullptr && sys().IsIconic(window); }

bool GL3Application::isMaximized() const { return window != nullptr && sys().IsZoomed(window); }

void GL3Application::focusWindow() {
  if (window == nullptr) {
    return;
  }
  callRunningWindowProc(sys().BringWindowToTop, window);
  callRunningWindowProc(sys().SetForegroundWindow, window);
  callRunningWindowProc(sys().SetFocus, window);
}

void GL3Application::requestAttention() {
  if (window == nullptr) {
    return;
  }
  FLASHWINFO flash = {};
  flash.cbSize = sizeof flash;
  flash.hwnd = window;
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  sys().FlashWindowEx(&flash);
}

bool GL3Application::setWindowIcon(int width, int height, const std::uint8_t* rgba) {
  if (window == nullptr) {
    return false;
  }
  HICON icon = nullptr;
  if (rgba != nullptr) {
    if (!isAcceptedImageSize(width, height)) {
      return false;
    }
    icon = createImageFromPixels(width, height, rgba, true, 0, 0);
    if (icon == nullptr) {
      return false;
    }
  }
  // Null for both sizes: the window shows its class's icon again.
  const auto iconParameter = reinterpret_cast<LPARAM>(icon);
  callRunningWindowProc(sys().SendMessageA, window, WM_SETICON, ICON_BIG, iconParameter);
  callRunningWindowProc(sys().SendMessageA, window, WM_SETICON, ICON_SMALL, iconParameter);
  releaseWindowIcon();
  windowIcon.icon = icon;
  return true;
}

void GL3Application::releaseWindowIcon() {
  if (windowIcon.icon != nullptr) {
    sys().DestroyIcon(windowIcon.icon);
    windowIcon.icon = nullptr;
  }
}

void GL3Application::handleFocusMessage(bool focused) { onFocus(focused); }

void GL3Application::handleSizeMessage(WPARAM wParam, LPARAM lParam) {
  // Whatever it says, the loop asks the platform again whether the window is minimised.
  sizeAndPlace.sizeMessageSinceAnswer = true;
  const ClientSize size = clientSizeFromSizeMessage(static_cast<std::uint64_t>(lParam));
  clientWidth = size.width;
  clientHeight = size.height;
  if (isReportedResize(static_cast<std::uint64_t>(wParam),
                       {resizeReports.width, resizeReports.height}, size)) {
    reportClientSize(false);
  }
  const WindowStateChange change = windowStateAfterSize(
      {windowStates.minimized, windowStates.maximized}, static_cast<std::uint64_t>(wParam));
  windowStates.minimized = change.state.minimized;
  windowStates.maximized = change.state.maximized;
  // Coming back from minimised first, then what the window came back to.
  if (change.minimizedChanged && !change.state.minimized) {
    onMinimize(false);
  }
  if (change.maximizedChanged) {
    onMaximize(change.state.maximized);
  }
  if (change.minimizedChanged && change.state.minimized) {
    onMinimize(true);
  }
}

void GL3Application::handleGetMinMaxInfo(LPARAM minMaxInfo) {
  applyMinimumClientSize(minMaxInfo);
  applyMaximumClientSize(minMaxInfo);
}

void GL3Application::applyMaximumClientSize(LPARAM minMaxInfo) {
  auto* limits = reinterpret_cast<MINMAXINFO*>(minMaxInfo);
  if (limits == nullptr || !hasMaximumClientSize(maximumClientWidth, maximumClientHeight)) {
    return;
  }
  const SIZE frame = currentFrameSize();
  const TrackSize track =
      maximumTrackSize({limits->ptMaxTrackSize.x, limits->ptMaxTrackSize.y}, maximumClientWidth,
                       maximumClientHeight, {frame.cx, frame.cy});
  limits->ptMaxTrackSize.x = track.width;
  limits->ptMaxTrackSize.y = track.height;
  // A maximised window keeps to the limit too.
  const TrackSize maximised =
      maximumTrackSize({limits->ptMaxSize.x, limits->ptMaxSize.y}, maximumClientWidth,
                       maximumClientHeight, {frame.cx, frame.cy});
  limits->ptMaxSize.x = maximised.width;
  limits->ptMaxSize.y = maximised.height;
}

void GL3Application::handleMoveMessage(LPARAM lParam) {
  // Reported from the frame loop's start on, as sizes are: the creation's own placement is none.
  // A minimised window is parked far off the screen: no place of the client's.
  if (!resizeReports.on || sys().IsIconic(window)) {
    return;
  }
  const ClientPoint point = pointFromMessage(static_cast<std::uint64_t>(lParam));
  onMove(point.x, point.y);
}

bool GL3Application::handleCloseMessage() {
  if (closeRequests.applicationAsked) {
    closeRequests.applicationAsked = false;
    return true;
  }
  return onCloseRequest();
}

void GL3Application::handleMouseMoveMessage(LPARAM lParam) {
  const ClientPoint point = pointFromMessage(static_cast<std::uint64_t>(lParam));
  // A move outside the client comes only while a button holds the capture: no entry.
  if (!pointerTracking.inside && clientAreaHolds(point.x, point.y, clientWidth, clientHeight)) {
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window;
    // Without the platform's leave message the pointer would never leave: no entry either.
    if (sys().TrackMouseEvent(&track)) {
      pointerTracking.inside = true;
      onMouseEnter(true);
    }
  }
  onMouseMove(point.x, point.y);
}

void GL3Application::handleMouseLeaveMessage() {
  if (pointerTracking.inside) {
    pointerTracking.inside = false;
    onMouseEnter(false);
  }
}

void GL3Application::handleDropFilesMessage(WPARAM drop) {
  const auto handle = reinterpret_cast<HDROP>(drop);
  if (handle == nullptr || !acceptDroppedFiles || !isReadableDrop(handle)) {
    return;
  }
  DropPaths& paths = dropPaths();
  paths.text.clear();
  paths.offsets.clear();
  paths.pointers.clear();
  const UINT count = sys().DragQueryFileW(handle, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = sys().DragQueryFileW(handle, i, nullptr, 0);
    if (length == 0) {
      continue;
    }
    paths.wide.resize(static_cast<std::size_t>(length) + 1);
    if (sys().DragQueryFileW(handle, i, paths.wide.data(), length + 1) == 0) {
      continue;
    }
    const int bytes =
        sys().WideCharToMultiByte(CP_UTF8, 0, paths.wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
      continue;
    }
    const std::size_t offset = paths.text.size();
    paths.text.resize(offset + static_cast<std::size_t>(bytes));
    if (sys().WideCharToMultiByte(CP_UTF8, 0, paths.wide.data(), -1, paths.text.data() + offset,
                                  bytes, nullptr, nullptr) != bytes) {
      paths.text.resize(offset);
      continue;
    }
    paths.offsets.push_back(offset);
  }
  POINT point = {};
  sys().DragQueryPoint(handle, &point);
  sys().DragFinish(handle);
  // The storage is complete only now: the pointers are taken last.
  for (std::size_t offset : paths.offsets) {
    paths.pointers.push_back(paths.text.data() + offset);
  }
  if (!paths.pointers.empty()) {
    onDrop(static_cast<int>(paths.pointers.size()), paths.pointers.data(), point.x, point.y);
  }
}

bool GL3Application::handleSetCursorMessage(LPARAM lParam) {
  MouseInput& mouseInput = MouseInput::instance();
  // The hiding modes first; otherwise a chosen cursor, else forwarded so the class cursor shows.
  if (mouseInput.hidesCursorFor(lParam)) {
    sys().SetCursor(nullptr);
    return true;
  }
  HCURSOR chosen = mouseInput.chosenCursor();
  if (chosen != nullptr && isClientHitTest(static_cast<std::uint64_t>(lParam))) {
    sys().SetCursor(chosen);
    return true;
  }
  return false;
}

}  // namespace velmora
