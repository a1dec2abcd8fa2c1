#include "window/FullScreenLogic.h"

namespace velmora {

namespace {

// The new start of a span of `length` from `start`, so that it ends within 0..limit where it
// fits, and starts at 0 where it does not.
std::int64_t startInside(std::int64_t start, std::int64_t length, std::int64_t limit) {
  if (start + length > limit) {
    start = limit - length;
  }
  return start < 0 ? 0 : start;
}

}  // namespace

WindowPlacement placementInsideScreen(const WindowPlacement& rect, std::int32_t screenWidth,
                                      std::int32_t screenHeight) {
  // 64-bit arithmetic: the saved rectangle may be anything a window can be given.
  const std::int64_t width = static_cast<std::int64_t>(rect.right) - rect.left;
  const std::int64_t height = static_cast<std::int64_t>(rect.bottom) - rect.top;
  const std::int64_t left = startInside(rect.left, width, screenWidth);
  const std::int64_t top = startInside(rect.top, height, screenHeight);
  WindowPlacement placed;
  placed.left = static_cast<std::int32_t>(left);
  placed.top = static_cast<std::int32_t>(top);
  placed.right = static_cast<std::int32_t>(left + width);
  placed.bottom = static_cast<std::int32_t>(top + height);
  return placed;
}

}  // namespace velmora
