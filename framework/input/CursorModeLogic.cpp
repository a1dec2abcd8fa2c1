// The cursor modes as a table, and the arithmetic of confinement and centre.
#include "input/CursorModeLogic.h"

#include <cstdint>

namespace velmora {

namespace {

// The columns are mode, hidesCursor and confines. validCursorMode accepts just the modes that have
// a row here, so a mode without one is treated as kNormal.
constexpr CursorModeRule kRules[] = {
    {CursorMode::kNormal, false, false},
    {CursorMode::kHidden, true, false},
    {CursorMode::kLocked, true, true},
};

// a + b, held inside the int32 range.
std::int32_t saturatingSum(std::int32_t a, std::int32_t b) {
  // Adding in 64 bits keeps the sum from overflowing before the clamp: 2147483647 + 1 is
  // 2147483648 here and comes back as 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(sum);
}

}  // namespace

CursorMode validCursorMode(CursorMode mode) {
  for (const CursorModeRule& rule : kRules) {
    if (rule.mode == mode) return mode;
  }
  return CursorMode::kNormal;
}

CursorModeRule cursorModeRule(CursorMode mode) {
  const CursorMode valid = validCursorMode(mode);
  for (const CursorModeRule& rule : kRules) {
    if (rule.mode == valid) return rule;
  }
  // Reached only if the table had no kNormal row, since validCursorMode returns a listed mode or
  // kNormal.
  return kRules[0];
}

bool cursorLockWanted(CursorMode mode, bool acquired, bool minimised) {
  return cursorModeRule(mode).confines && acquired && !minimised;
}

CursorLockGeometry cursorLockGeometry(std::int32_t originX, std::int32_t originY,
                                      std::int32_t width, std::int32_t height) {
  // An empty client (0 x 0 while minimised) still confines to one pixel, never to nothing.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  CursorLockGeometry geometry;
  geometry.left = originX;
  geometry.top = originY;
  geometry.right = saturatingSum(originX, width);
  geometry.bottom = saturatingSum(originY, height);
  // Halving rounds down, so width 1 gives centre 0, still inside the rectangle. With originX 100
  // and width 800, right is 900, centreClientX 400 and centreScreenX 500.
  geometry.centreClientX = width / 2;
  geometry.centreClientY = height / 2;
  geometry.centreScreenX = saturatingSum(originX, geometry.centreClientX);
  geometry.centreScreenY = saturatingSum(originY, geometry.centreClientY);
  return geometry;
}

bool cursorNeedsRecentre(const CursorLockGeometry& geometry, std::int32_t x, std::int32_t y) {
  return x != geometry.centreClientX || y != geometry.centreClientY;
}

bool recentreAfterMove(const CursorLockGeometry& geometry, std::int32_t x, std::int32_t y,
                       MouseInput::RecentreRequest& request) {
  if (!cursorNeedsRecentre(geometry, x, y)) {
    // Arrival at the centre ends the request, so the next move away asks again even from a place
    // noted before.
    request.pending = false;
    return false;
  }
  if (request.pending && request.x == x && request.y == y) {
    return false;
  }
  request = {true, x, y};
  return true;
}

bool isClientHitTest(std::uint64_t lParam) {
  // The high word holds the mouse message and must be masked off: 0x02000001 gives 1.
  return static_cast<std::uint16_t>(lParam & 0xFFFFu) == kClientHitTest;
}

}  // namespace velmora
