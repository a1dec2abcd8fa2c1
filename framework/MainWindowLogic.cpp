/*
 * Turns screen sizes and raw message parameters into small values by arithmetic and comparison
 * alone, keeping no state between calls.
 */
#include "MainWindowLogic.h"

namespace velmora {

namespace {

constexpr std::uint64_t kInactive = 0;         // WA_INACTIVE
constexpr std::uint64_t kActive = 1;           // WA_ACTIVE
constexpr std::uint64_t kClickActive = 2;      // WA_CLICKACTIVE
constexpr std::uint64_t kKeyMenu = 0xF100;     // SC_KEYMENU
constexpr std::uint64_t kScreenSave = 0xF140;  // SC_SCREENSAVE

}  // namespace

ClientPlacement centredHalfScreen(std::int32_t screenWidth, std::int32_t screenHeight) {
  ClientPlacement placement;
  placement.width = screenWidth / 2;
  placement.height = screenHeight / 2;
  // Half of what the client area leaves over: a 1366 by 768 screen gives 683 by 384 at left (1366
  // - 683) / 2 = 341 and top 192.
  placement.left = (screenWidth - placement.width) / 2;
  placement.top = (screenHeight - placement.height) / 2;
  return placement;
}

Activation activationFor(std::uint64_t wParam) {
  if (wParam == kInactive) {
    return Activation::kDeactivate;
  }
  if (wParam == kActive || wParam == kClickActive) {
    return Activation::kActivate;
  }
  return Activation::kIgnore;
}

ClientSize clientSizeFromSizeMessage(std::uint64_t lParam) {
  ClientSize size;
  // Masked while unsigned, so a half of 0x8000 or more stays positive; 0x02580320 gives 800 by
  // 600.
  size.width = static_cast<std::int32_t>(lParam & 0xFFFFu);
  size.height = static_cast<std::int32_t>((lParam >> 16) & 0xFFFFu);
  return size;
}

bool isSuppressedSystemCommand(std::uint64_t wParam) {
  return wParam == kKeyMenu || wParam == kScreenSave;
}

}  // namespace velmora
