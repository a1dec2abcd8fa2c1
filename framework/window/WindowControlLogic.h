// Decisions of window control: where the client area first goes, the size limits applied to a
// requested size and to the platform's maximum, the window state a WM_SIZE leaves, message points
// and dropped files' records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "WindowPlacement.h"
#include "window/MainWindowLogic.h"

namespace velmora {

// The application's wishes for the first placement of the client area.
struct InitialPlacementRequest {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t x = kCentred;
  std::int32_t y = kCentred;
};

// The application's size limits; 0 or less in a field means none in that direction.
struct ClientSizeLimits {
  std::int32_t minimumWidth = 0;
  std::int32_t minimumHeight = 0;
  std::int32_t maximumWidth = 0;
  std::int32_t maximumHeight = 0;
};

// Returns `size` inside the limits, each direction on its own: raised to a minimum, then lowered
// to a maximum (a maximum below the minimum wins, as the platform's tracking does).
ClientSize clampedClientSize(ClientSize size, const ClientSizeLimits& limits);

// Returns the first client placement: half the screen, centred (centredHalfScreen), unless the
// request names a size (both directions above 0: then that size, inside the limits) or a position
// (any value but kCentred: that coordinate; a centred direction centres the chosen size, with the
// same truncating division).
ClientPlacement initialClientPlacement(std::int32_t screenWidth, std::int32_t screenHeight,
                                       const InitialPlacementRequest& request,
                                       const ClientSizeLimits& limits);

// Returns the largest outer size for WM_GETMINMAXINFO: the system's `systemMaximum`, lowered in
// each direction where the application's maximum client size plus the frame is smaller. A maximum
// of 0 or less means none; the sum saturates.
TrackSize maximumTrackSize(TrackSize systemMaximum, std::int32_t maximumClientWidth,
                           std::int32_t maximumClientHeight, TrackSize frame);

// Whether the application asks for a maximum client size at all.
bool hasMaximumClientSize(std::int32_t maximumClientWidth, std::int32_t maximumClientHeight);

// The window states the hooks report, and what one WM_SIZE changes about them.
struct WindowState {
  bool minimized = false;
  bool maximized = false;
};

struct WindowStateChange {
  WindowState state;
  bool minimizedChanged = false;
  bool maximizedChanged = false;
};

// Returns the states after a WM_SIZE of kind `sizeKind` (SIZE_RESTORED 0, SIZE_MINIMIZED 1,
// SIZE_MAXIMIZED 2; other kinds change nothing). Minimising keeps the maximised state, so a
// maximised window minimised and restored reports only the minimise and its end.
WindowStateChange windowStateAfterSize(WindowState before, std::uint64_t sizeKind);

// Returns the point a WM_MOVE or WM_DROPFILES-style lParam carries: two signed 16-bit halves.
struct ClientPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
ClientPoint pointFromMessage(std::uint64_t lParam);

// Whether (x, y) lies in a client area of width x height (right and bottom exclusive).
bool clientAreaHolds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

// Whether a WM_DROPFILES record of `recordBytes` (0: not a memory block of this process) whose
// header says its paths start at `pathsOffset` can be read: the header (`headerBytes`) fits, and
// the paths start after it and inside the record. Any program can post the message with any
// handle.
bool isReadableDropRecord(std::uint64_t recordBytes, std::uint64_t pathsOffset,
                          std::uint64_t headerBytes);

}  // namespace velmora
