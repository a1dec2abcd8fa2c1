/*
 * Builds a colour bitmap and a one-bit mask from RGBA pixels and joins them into an icon or
 * cursor. The colour bitmap comes first because convertImagePixels writes straight into its memory
 * while filling the mask buffer, and only then can the mask bitmap be made from that buffer. Both
 * bitmaps are temporary and are deleted here; the returned handle belongs to the caller.
 */
#include "platform/ImageFromPixels.h"

#include <vector>

#include "platform/ImageFromPixelsLogic.h"
#include "platform/PlatformCalls.h"

namespace velmora {

HICON createImageFromPixels(int width, int height, const std::uint8_t* rgba, bool isIcon, int hotX,
                            int hotY) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: the top row first, as the pixels come
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP colour = sys().CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (colour == nullptr || bits == nullptr) {
    if (colour != nullptr) {
      sys().DeleteObject(colour);
    }
    return nullptr;
  }
  std::vector<std::uint8_t> mask(imageMaskStride(width) * static_cast<std::size_t>(height));
  convertImagePixels(width, height, rgba, static_cast<std::uint8_t*>(bits), mask.data());
  HBITMAP maskBitmap = sys().CreateBitmap(width, height, 1, 1, mask.data());
  HICON image = nullptr;
  // Without a mask bitmap the icon step is skipped and image stays null, but the colour bitmap is
  // still deleted below.
  if (maskBitmap != nullptr) {
    ICONINFO iconInfo = {};
    iconInfo.fIcon = isIcon ? TRUE : FALSE;
    iconInfo.xHotspot = static_cast<DWORD>(hotX);
    iconInfo.yHotspot = static_cast<DWORD>(hotY);
    iconInfo.hbmMask = maskBitmap;
    iconInfo.hbmColor = colour;
    // The icon holds copies: both bitmaps go at once.
    image = sys().CreateIconIndirect(&iconInfo);
    sys().DeleteObject(maskBitmap);
  }
  sys().DeleteObject(colour);
  return image;
}

}  // namespace velmora
