// Decisions of icons and cursors made from pixels: the sizes and hot spots accepted, and the rows
// and mask the platform wants.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Icons and cursors made from pixels: each side 1 to kLargestImageSide.
inline constexpr std::int32_t kLargestImageSide = 256;

// Whether an image of width x height is accepted, and a hot spot (for cursors) inside it.
bool isAcceptedImageSize(std::int32_t width, std::int32_t height);
bool isHotSpotInside(std::int32_t width, std::int32_t height, std::int32_t hotX, std::int32_t hotY);

// Bytes per row of the platform's monochrome mask: one bit a pixel, rows padded to 16 bits.
std::size_t imageMaskStride(std::int32_t width);

// Converts RGBA rows (top row first) into the platform's 32-bit BGRA rows (top row first, as a
// top-down bitmap takes them) and the mask: a set bit where alpha is 0 (transparent), 0 elsewhere.
// `bgra` holds width * height * 4 bytes, `mask` imageMaskStride(width) * height; the size must be
// accepted.
void convertImagePixels(std::int32_t width, std::int32_t height, const std::uint8_t* rgba,
                        std::uint8_t* bgra, std::uint8_t* mask);

}  // namespace velmora
