// Decisions of the cursor modes: what each mode does, when the lock is in effect, where the
// confinement and the centre lie, and when the cursor goes back to the centre.
#pragma once

#include <cstdint>

#include "input/MouseInput.h"

namespace velmora {

// WM_SETCURSOR's hit-test code for the client area, HTCLIENT (checked in DecisionConstants.cpp).
constexpr std::uint16_t kClientHitTest = 1;

// What a mode asks of the platform.
struct CursorModeRule {
  CursorMode mode;
  bool hidesCursor;  // no cursor image over the client area
  bool confines;     // the cursor kept inside the client area and brought back to its centre
};

// Returns the mode itself, or kNormal for a value outside the enum.
CursorMode validCursorMode(CursorMode mode);

// Returns the rule of a mode (of kNormal for a value outside the enum).
CursorModeRule cursorModeRule(CursorMode mode);

// Whether the lock is to be in effect: a confining mode, the mouse acquired (window active) and
// the window not minimised.
bool cursorLockWanted(CursorMode mode, bool acquired, bool minimised);

// The confinement and the centre for a client area whose top-left corner is at (originX, originY)
// on the screen: the clip rectangle in screen coordinates (right and bottom exclusive, as the
// platform's rectangles are) and the centre in screen and in client coordinates.
struct CursorLockGeometry {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t centreScreenX = 0;
  std::int32_t centreScreenY = 0;
  std::int32_t centreClientX = 0;
  std::int32_t centreClientY = 0;
};

CursorLockGeometry cursorLockGeometry(std::int32_t originX, std::int32_t originY,
                                      std::int32_t width, std::int32_t height);

// Whether a cursor at client position (x, y) is to be brought back to the centre: whenever it is
// not there, so that it never reaches an edge where relative motion could stop.
bool cursorNeedsRecentre(const CursorLockGeometry& geometry, std::int32_t x, std::int32_t y);

// Whether a locked cursor's move to client position (x, y) asks the platform for the centre, and
// notes the request: as cursorNeedsRecentre, but not again from the place where the previous
// request left the cursor. A centre the cursor cannot reach (off the screen, beyond the
// confinement) brings a move there for every request, and asking on would never empty the queue.
bool recentreAfterMove(const CursorLockGeometry& geometry, std::int32_t x, std::int32_t y,
                       MouseInput::RecentreRequest& request);

// Whether a WM_SETCURSOR's hit-test code (the low word of lParam) is the client area (HTCLIENT).
bool isClientHitTest(std::uint64_t lParam);

}  // namespace velmora
