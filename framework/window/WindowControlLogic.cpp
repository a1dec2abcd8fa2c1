/*
 * Turns sizes, limits and message values passed in by the caller into placements, sizes and state
 * changes, keeping no state of its own between calls. Width and height go through the same small
 * helpers separately, so a limit in one direction leaves the other alone. The first placement
 * builds on the client clamp, while the maximum track size adds the frame to a client limit before
 * comparing.
 */
#include "window/WindowControlLogic.h"

#include <cstdint>
#include <limits>

namespace velmora {

namespace {

std::int32_t clampedDirection(std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
  // The maximum is tested last, on the raised value: with limits 500 and 300, 400 becomes 500,
  // then 300.
  if (minimum > 0 && value < minimum) {
    value = minimum;
  }
  if (maximum > 0 && value > maximum) {
    value = maximum;
  }
  return value;
}

std::int32_t saturatedSum(std::int32_t a, std::int32_t b) {
  // Added in 64 bits, since a signed 32-bit overflow would be undefined before the checks could
  // see it.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (sum < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(sum);
}

std::int32_t loweredMaximum(std::int32_t system, std::int32_t maximumClient, std::int32_t frame) {
  if (maximumClient <= 0) {
    return system;
  }
  // With a frame of 16 and a system maximum of 1920, 800 gives 816, but 1910 gives 1926 and stays
  // at 1920.
  const std::int32_t outer = saturatedSum(maximumClient, frame);
  return outer < system ? outer : system;
}

std::int32_t centredStart(std::int32_t screen, std::int32_t size) {
  // Negative when the size exceeds the screen: 800 and 1001 give -100, rounded towards zero.
  return static_cast<std::int32_t>((static_cast<std::int64_t>(screen) - size) / 2);
}

}  // namespace

ClientSize clampedClientSize(ClientSize size, const ClientSizeLimits& limits) {
  return {clampedDirection(size.width, limits.minimumWidth, limits.maximumWidth),
          clampedDirection(size.height, limits.minimumHeight, limits.maximumHeight)};
}

ClientPlacement initialClientPlacement(std::int32_t screenWidth, std::int32_t screenHeight,
                                       const InitialPlacementRequest& request,
                                       const ClientSizeLimits& limits) {
  // Stays whole, without the limits, when either requested direction is 0 or less.
  ClientPlacement placement = centredHalfScreen(screenWidth, screenHeight);
  if (request.width > 0 && request.height > 0) {
    const ClientSize size = clampedClientSize({request.width, request.height}, limits);
    placement.width = size.width;
    placement.height = size.height;
    // Centring needs the clamped size, so it follows the clamp; explicit coordinates then
    // overwrite it.
    placement.left = centredStart(screenWidth, placement.width);
    placement.top = centredStart(screenHeight, placement.height);
  }
  if (request.x != kCentred) {
    placement.left = request.x;
  }
  if (request.y != kCentred) {
    placement.top = request.y;
  }
  return placement;
}

TrackSize maximumTrackSize(TrackSize systemMaximum, std::int32_t maximumClientWidth,
                           std::int32_t maximumClientHeight, TrackSize frame) {
  return {loweredMaximum(systemMaximum.width, maximumClientWidth, frame.width),
          loweredMaximum(systemMaximum.height, maximumClientHeight, frame.height)};
}

bool hasMaximumClientSize(std::int32_t maximumClientWidth, std::int32_t maximumClientHeight) {
  return maximumClientWidth > 0 || maximumClientHeight > 0;
}

WindowStateChange windowStateAfterSize(WindowState before, std::uint64_t sizeKind) {
  constexpr std::uint64_t kRestored = 0;
  constexpr std::uint64_t kMinimized = 1;
  constexpr std::uint64_t kMaximized = 2;
  WindowState after = before;
  if (sizeKind == kMinimized) {
    after.minimized = true;
  } else if (sizeKind == kMaximized) {
    after.minimized = false;
    after.maximized = true;
  } else if (sizeKind == kRestored) {
    after.minimized = false;
    after.maximized = false;
  }
  // Compared with the state before, so a repeated message of the same kind reports no change.
  return {after, after.minimized != before.minimized, after.maximized != before.maximized};
}

ClientPoint pointFromMessage(std::uint64_t lParam) {
  const auto low = static_cast<std::uint32_t>(lParam);
  // The signed casts keep negative coordinates: 0x0014FFF6 gives x -10, y 20.
  return {static_cast<std::int16_t>(low & 0xFFFFu), static_cast<std::int16_t>(low >> 16)};
}

bool clientAreaHolds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  return x >= 0 && y >= 0 && x < width && y < height;
}

bool isReadableDropRecord(std::uint64_t recordBytes, std::uint64_t pathsOffset,
                          std::uint64_t headerBytes) {
  // Comparing without adding leaves no sum that could wrap around.
  return recordBytes >= headerBytes && pathsOffset >= headerBytes && pathsOffset < recordBytes;
}

}  // namespace velmora
