/*
 * Checks image sizes and hot spots, and rewrites RGBA pixels as BGRA plus a packed transparency
 * mask. convertImagePixels steps through the mask by imageMaskStride, so the caller's mask buffer
 * must be sized with the same function.
 */
#include "platform/ImageFromPixelsLogic.h"

namespace velmora {

bool isAcceptedImageSize(std::int32_t width, std::int32_t height) {
  return width >= 1 && height >= 1 && width <= kLargestImageSide && height <= kLargestImageSide;
}

bool isHotSpotInside(std::int32_t width, std::int32_t height, std::int32_t hotX,
                     std::int32_t hotY) {
  return hotX >= 0 && hotY >= 0 && hotX < width && hotY < height;
}

std::size_t imageMaskStride(std::int32_t width) {
  // Rounds up to whole 16-bit words: width 16 gives 2 bytes, width 17 gives 4.
  return (static_cast<std::size_t>(width) + 15) / 16 * 2;
}

void convertImagePixels(std::int32_t width, std::int32_t height, const std::uint8_t* rgba,
                        std::uint8_t* bgra, std::uint8_t* mask) {
  const std::size_t stride = imageMaskStride(width);
  for (std::int32_t row = 0; row < height; ++row) {
    std::uint8_t* maskRow = mask + static_cast<std::size_t>(row) * stride;
    // Clears the padding too; the loop below only sets bits, so stale ones would survive.
    for (std::size_t i = 0; i < stride; ++i) {
      maskRow[i] = 0;
    }
    for (std::int32_t column = 0; column < width; ++column) {
      const std::size_t at = (static_cast<std::size_t>(row) * width + column) * 4;
      // Red and blue trade places, so the two buffers must not overlap: this write would destroy
      // the red value read two lines below.
      bgra[at + 0] = rgba[at + 2];
      bgra[at + 1] = rgba[at + 1];
      bgra[at + 2] = rgba[at + 0];
      bgra[at + 3] = rgba[at + 3];
      if (rgba[at + 3] == 0) {
        // The leftmost pixel is the highest bit: column 10 sets 0x20 in byte 1.
        maskRow[column / 8] =
            static_cast<std::uint8_t>(maskRow[column / 8] | (0x80u >> (column % 8)));
      }
    }
  }
}

}  // namespace velmora
