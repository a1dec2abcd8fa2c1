/*
 * Turns message parameters and platform answers into plain decisions, sizes and scales. Nothing
 * here calls the platform or keeps state, so each result depends on the arguments alone and the
 * functions can run in any order. The activation functions end in one mapping from the foreground
 * window, with wParam as the fallback. Track sizes are worked out one direction at a time, and a
 * DPI becomes a scale only after its source has been chosen.
 */
#include "window/MainWindowLogic.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

constexpr std::uint64_t kInactive = 0;         // WA_INACTIVE
constexpr std::uint64_t kActive = 1;           // WA_ACTIVE
constexpr std::uint64_t kClickActive = 2;      // WA_CLICKACTIVE
constexpr std::uint64_t kKeyMenu = 0xF100;     // SC_KEYMENU
constexpr std::uint64_t kScreenSave = 0xF140;  // SC_SCREENSAVE
constexpr std::uint64_t kSizeMinimized = 1;    // SIZE_MINIMIZED
constexpr std::uint32_t kDefaultDpi = 96;      // USER_DEFAULT_SCREEN_DPI
constexpr std::uint64_t kF4Key = 0x73;         // VK_F4

// a + b for a >= 0, held at the largest 32-bit value.
std::int32_t saturatingSum(std::int32_t a, std::int32_t b) {
  // The sum of two 32-bit values always fits in 64 bits, so the cap is applied before narrowing:
  // 2147483647 + 16 gives 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// Raises `system` to the minimum client size plus the frame, when a minimum is set.
std::int32_t raisedMinimum(std::int32_t system, std::int32_t minimumClient, std::int32_t frame) {
  if (minimumClient <= 0) {
    return system;
  }
  // A negative frame counts as 0. With a system minimum of 136, a client minimum of 800 and a
  // frame of 16, the result is max(136, 816) = 816.
  return std::max(system, saturatingSum(minimumClient, std::max(frame, 0)));
}

}  // namespace

std::uint32_t mainWindowStyle(bool resizable) {
  return resizable ? kMainWindowStyle | kResizableFrameStyle : kMainWindowStyle;
}

ClientPlacement centredHalfScreen(std::int32_t screenWidth, std::int32_t screenHeight) {
  ClientPlacement placement;
  placement.width = screenWidth / 2;
  placement.height = screenHeight / 2;
  // Centred from the already halved size: a screen 1367 wide gives width 683 and left (1367 - 683)
  // / 2 = 342.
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

Activation activationFor(std::uint64_t wParam, Foreground foreground) {
  // Handled before activationFrom, which would turn kNone into kIgnore and lose what wParam says.
  if (foreground == Foreground::kNone) {
    return activationFor(wParam);
  }
  return activationFrom(foreground);
}

Activation activationFrom(Foreground foreground) {
  switch (foreground) {
    case Foreground::kThisWindow:
      return Activation::kActivate;
    case Foreground::kOtherWindow:
      return Activation::kDeactivate;
    case Foreground::kNone:
      break;
  }
  return Activation::kIgnore;
}

ActivationStep activationStepForMessage(std::uint64_t wParam, Foreground foreground) {
  return {activationFor(wParam, foreground), true};
}

ActivationStep activationStepForCheck(Foreground foreground) {
  return {activationFrom(foreground), foreground == Foreground::kNone};
}

ClientSize clientSizeFromSizeMessage(std::uint64_t lParam) {
  ClientSize size;
  // The mask keeps each half in 0 to 65535, never negative: 0x02580320 gives 800 x 600.
  size.width = static_cast<std::int32_t>(lParam & 0xFFFFu);
  size.height = static_cast<std::int32_t>((lParam >> 16) & 0xFFFFu);
  return size;
}

bool isReportedResize(std::uint64_t sizeKind, ClientSize reported, ClientSize now) {
  // Both sides must be 0 to be dropped here; a size with just one side 0 is still compared with
  // the last report.
  if (sizeKind == kSizeMinimized || (now.width == 0 && now.height == 0)) {
    return false;
  }
  return now.width != reported.width || now.height != reported.height;
}

// GL3Application::setClientSize passes a system minimum of 0 x 0, which makes the result simply
// the client size plus the frame.
TrackSize minimumTrackSize(TrackSize systemMinimum, std::int32_t minimumClientWidth,
                           std::int32_t minimumClientHeight, TrackSize frame) {
  TrackSize track;
  track.width = raisedMinimum(systemMinimum.width, minimumClientWidth, frame.width);
  track.height = raisedMinimum(systemMinimum.height, minimumClientHeight, frame.height);
  return track;
}

bool hasMinimumClientSize(std::int32_t minimumClientWidth, std::int32_t minimumClientHeight) {
  // One positive direction is enough, since raisedMinimum leaves the other at the system's value.
  return minimumClientWidth > 0 || minimumClientHeight > 0;
}

float contentScaleForDpi(std::uint32_t dpi) {
  if (dpi == 0) {
    return 1.0f;
  }
  return static_cast<float>(dpi) / static_cast<float>(kDefaultDpi);
}

std::uint32_t dpiFromDpiChangedMessage(std::uint64_t wParam) {
  return static_cast<std::uint32_t>(wParam & 0xFFFFu);
}

WindowBounds boundsFromSuggestedRectangle(const WindowRectangle* suggested) {
  WindowBounds bounds;
  if (suggested == nullptr) {
    return bounds;
  }
  // Widened before subtracting, because opposite extremes span up to 4294967295; such a span is
  // then refused below, leaving `apply` false.
  const std::int64_t width = static_cast<std::int64_t>(suggested->right) - suggested->left;
  const std::int64_t height = static_cast<std::int64_t>(suggested->bottom) - suggested->top;
  if (width <= 0 || height <= 0 || width > std::numeric_limits<std::int32_t>::max() ||
      height > std::numeric_limits<std::int32_t>::max()) {
    return bounds;
  }
  bounds.apply = true;
  bounds.left = suggested->left;
  bounds.top = suggested->top;
  bounds.width = static_cast<std::int32_t>(width);
  bounds.height = static_cast<std::int32_t>(height);
  return bounds;
}

DpiChangeUse dpiChangeUseFor(bool posted, std::uint32_t sendFlags) {
  if (posted) {
    return DpiChangeUse::kIgnore;
  }
  return sendFlags == 0 ? DpiChangeUse::kScaleAndRectangle : DpiChangeUse::kScaleOnly;
}

float contentScaleAfterDpiChange(std::uint32_t windowDpi, std::uint64_t wParam,
                                 float currentScale) {
  if (windowDpi != 0) {
    return contentScaleForDpi(windowDpi);
  }
  const std::uint32_t dpi = dpiFromDpiChangedMessage(wParam);
  const auto otherHalf = static_cast<std::uint32_t>((wParam >> 16) & 0xFFFFu);
  // Both range ends are accepted. 0x00900090 holds 144 twice and gives 1.5, while 0x00900060 has
  // unequal halves and keeps the current scale.
  if (dpi != otherHalf || dpi < kMinimumMessageDpi || dpi > kMaximumMessageDpi) {
    return currentScale;
  }
  return contentScaleForDpi(dpi);
}

bool isForwardedSystemKey(std::uint64_t virtualKey) { return virtualKey == kF4Key; }

bool isSuppressedSystemCommand(std::uint64_t wParam) {
  return wParam == kKeyMenu || wParam == kScreenSave;
}

}  // namespace velmora
