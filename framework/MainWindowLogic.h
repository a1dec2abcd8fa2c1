// Decisions of the main window that need no platform: where its client area goes, and how the
// message handler reads the activation, size and system-command parameters.
#pragma once

#include <cstdint>

namespace velmora {

// The framed main window: caption, window menu and minimise box, no sizing border.
constexpr std::uint32_t kMainWindowExStyle = 0x00000300;  // WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE
constexpr std::uint32_t kMainWindowStyle =
    0x06CA0000;  // WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX

struct ClientPlacement {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Returns a client area of half the screen in each direction, centred on it; every division
// truncates, so odd sizes lose their last pixel.
ClientPlacement centredHalfScreen(std::int32_t screenWidth, std::int32_t screenHeight);

enum class Activation { kDeactivate, kActivate, kIgnore };

// Returns what a WM_ACTIVATE does, judged on the whole wParam: a set minimised flag in the high
// half (or anything else unexpected) changes nothing.
Activation activationFor(std::uint64_t wParam);

struct ClientSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Returns the client size a WM_SIZE carries: the two unsigned 16-bit halves of lParam's low word.
ClientSize clientSizeFromSizeMessage(std::uint64_t lParam);

// Returns whether a WM_SYSCOMMAND is answered without forwarding: the window menu's keystroke and
// the screen saver. The whole wParam is compared, its four low bits included.
bool isSuppressedSystemCommand(std::uint64_t wParam);

}  // namespace velmora
