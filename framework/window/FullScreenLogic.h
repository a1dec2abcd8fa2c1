// The window styles of full-screen mode, a borderless popup with no extended style, and where the
// window goes back to after the screen changed size.
#pragma once

#include <cstdint>

namespace velmora {

constexpr std::uint32_t kFullScreenExStyle = 0;
constexpr std::uint32_t kFullScreenStyle =
    0x86000000;  // WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN

struct WindowPlacement {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Returns the rectangle moved, its size kept, so that it lies on a screen of the given size: as
// far as needed to the left and up, then to the right and down to keep its left and top edges
// on the screen when it is larger than the screen.
WindowPlacement placementInsideScreen(const WindowPlacement& rect, std::int32_t screenWidth,
                                      std::int32_t screenHeight);

}  // namespace velmora
