// Icons and cursors made from RGBA pixels, shared by the window icon and the mouse's custom cursor.
#pragma once

#include <windows.h>

#include <cstdint>

namespace velmora {

// Returns an icon (`isIcon`) or a cursor with its hot spot at (hotX, hotY) made from 32-bit RGBA
// rows, top row first; null when the platform refuses. The size must be accepted
// (isAcceptedImageSize). Destroy the result with DestroyIcon.
HICON createImageFromPixels(int width, int height, const std::uint8_t* rgba, bool isIcon, int hotX,
                            int hotY);

}  // namespace velmora
