// Decisions of the main window that need no platform: its style, where its client area goes, how
// the message handler reads the activation, size, system-command and DPI parameters, when a size is
// reported to the application, and the size limits and rectangles it hands the platform.
#pragma once

#include <cstdint>

namespace velmora {

// The framed main window: caption, window menu and minimise box, no sizing border.
constexpr std::uint32_t kMainWindowExStyle = 0x00000300;  // WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE
constexpr std::uint32_t kMainWindowStyle =
    0x06CA0000;  // WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX

// What a resizable window adds: the sizing frame and the maximise box.
constexpr std::uint32_t kResizableFrameStyle = 0x00050000;  // WS_THICKFRAME | WS_MAXIMIZEBOX

// Returns the main window's style: the fixed frame, or with `resizable` the sizing one too.
std::uint32_t mainWindowStyle(bool resizable);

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

// Which window the platform has in the foreground, as the main window sees it: itself, another
// window, or none (a switch under way, or the platform gave no answer).
enum class Foreground { kThisWindow, kOtherWindow, kNone };

// Returns what a WM_ACTIVATE does when the platform's foreground is also known. Any program can
// send or post the message, so the platform's answer decides: the window is active exactly while
// it is the foreground window. Only while there is no answer does wParam decide, as above.
Activation activationFor(std::uint64_t wParam, Foreground foreground);

// Returns the activation the platform's foreground alone gives, for a check made after the
// message: with no answer, nothing changes.
Activation activationFrom(Foreground foreground);

// What the window does for a WM_ACTIVATE or for the frame loop's own check: the activation to
// follow, and whether the loop asks the platform again once the queue is empty.
struct ActivationStep {
  Activation activation = Activation::kIgnore;
  bool askAgain = false;
};

// For a WM_ACTIVATE: activationFor, then one more question, since the platform may switch only
// after the message.
ActivationStep activationStepForMessage(std::uint64_t wParam, Foreground foreground);

// For the loop's check: activationFrom, and while the platform has no answer (a switch under way)
// the question stays open, so that a window which comes to the front without a message of its own
// is made active then.
ActivationStep activationStepForCheck(Foreground foreground);

struct ClientSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Returns the client size a WM_SIZE carries: the two unsigned 16-bit halves of lParam's low word.
ClientSize clientSizeFromSizeMessage(std::uint64_t lParam);

// Returns whether a WM_SIZE of kind `sizeKind` (its wParam) that leaves the client at `now` is
// reported to the application, which saw `reported` last: only a change, never for a minimised
// window (SIZE_MINIMIZED) and never 0 x 0.
bool isReportedResize(std::uint64_t sizeKind, ClientSize reported, ClientSize now);

struct TrackSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Returns the smallest outer size for WM_GETMINMAXINFO: the system's `systemMinimum`, raised in
// each direction where the application's minimum client size plus the frame (`frame`: outer minus
// client) is larger. A minimum of 0 or less means none; the sum saturates instead of overflowing.
TrackSize minimumTrackSize(TrackSize systemMinimum, std::int32_t minimumClientWidth,
                           std::int32_t minimumClientHeight, TrackSize frame);

// Whether the application asks for a minimum client size at all.
bool hasMinimumClientSize(std::int32_t minimumClientWidth, std::int32_t minimumClientHeight);

// The scale of content for a DPI: dpi / 96, and 1 for 0 (a DPI the platform could not tell).
float contentScaleForDpi(std::uint32_t dpi);

// Returns the DPI a WM_DPICHANGED carries: the low word of wParam (the horizontal one; the two are
// equal on Windows).
std::uint32_t dpiFromDpiChangedMessage(std::uint64_t wParam);

struct WindowRectangle {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct WindowBounds {
  bool apply = false;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Returns the outer bounds to apply for WM_DPICHANGED's suggested rectangle: none when the
// rectangle is missing or empty, else its position and size (computed without overflow).
WindowBounds boundsFromSuggestedRectangle(const WindowRectangle* suggested);

// What the framework takes from a WM_DPICHANGED. The platform only ever sends it, from within the
// window's own thread; a posted one (another program's) is left alone, and the rectangle of one
// sent from another thread may point anywhere, so only the window's DPI is read again for it.
enum class DpiChangeUse { kIgnore, kScaleOnly, kScaleAndRectangle };

// Returns what a WM_DPICHANGED is used for: `posted` when the frame loop dispatches it from the
// queue, `sendFlags` the platform's answer to how it was sent (InSendMessageEx: 0 when it was not
// sent from another thread).
DpiChangeUse dpiChangeUseFor(bool posted, std::uint32_t sendFlags);

// The DPI range a WM_DPICHANGED's own wParam is believed in: the platform's scale factors, 100% to
// 500%.
constexpr std::uint32_t kMinimumMessageDpi = 96;
constexpr std::uint32_t kMaximumMessageDpi = 480;

// Returns the content scale after a WM_DPICHANGED: from the window's DPI as the platform reports it
// (`windowDpi`, 0 when it cannot tell), else from the message's when its two halves agree and lie
// in the range above, else `currentScale` unchanged.
float contentScaleAfterDpiChange(std::uint32_t windowDpi, std::uint64_t wParam, float currentScale);

// Whether a WM_SYSKEYDOWN goes on to the default procedure: F4 alone, so that Alt+F4 closes the
// window; every other system key is answered by the framework.
bool isForwardedSystemKey(std::uint64_t virtualKey);

// Returns whether a WM_SYSCOMMAND is answered without forwarding: the window menu's keystroke and
// the screen saver. The whole wParam is compared, its four low bits included.
bool isSuppressedSystemCommand(std::uint64_t wParam);

}  // namespace velmora
