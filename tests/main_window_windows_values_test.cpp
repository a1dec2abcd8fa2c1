// The main window's message rules, asked with the Windows headers' own values: the decision file
// copies WA_*, SC_*, SIZE_*, the style bits, the WM_SIZE packing and WM_DPICHANGED's wParam as
// numbers, and a wrong copy shows here.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include "input/CursorShapeLogic.h"
#include "window/MainWindowLogic.h"
#include "window/WindowControlLogic.h"

namespace velmora {
namespace {

// Widens a Windows message parameter to the 64-bit integer the decision functions are called with.
// The tests build parameters with the platform's own macros and compare the answers directly; no
// window is made, no message is sent and no state is shared, so their order does not matter.
std::uint64_t word(WPARAM value) { return static_cast<std::uint64_t>(value); }

TEST(MainWindowWindowsValues, ActivationStates) {
  EXPECT_EQ(Activation::kDeactivate, activationFor(word(WA_INACTIVE)));
  EXPECT_EQ(Activation::kActivate, activationFor(word(WA_ACTIVE)));
  EXPECT_EQ(Activation::kActivate, activationFor(word(WA_CLICKACTIVE)));
  // The minimised flag rides in the high word.
  EXPECT_EQ(Activation::kIgnore, activationFor(word(MAKEWPARAM(WA_ACTIVE, TRUE))));
  // The flag outweighs the state: 0x00010000 is ignored, though its low word alone would
  // deactivate.
  EXPECT_EQ(Activation::kIgnore, activationFor(word(MAKEWPARAM(WA_INACTIVE, TRUE))));
}

TEST(MainWindowWindowsValues, SuppressedSystemCommands) {
  EXPECT_TRUE(isSuppressedSystemCommand(word(SC_KEYMENU)));
  EXPECT_TRUE(isSuppressedSystemCommand(word(SC_SCREENSAVE)));
  // Alt+F4 arrives as SC_CLOSE, so suppressing it would leave the window deaf to that key.
  EXPECT_FALSE(isSuppressedSystemCommand(word(SC_CLOSE)));
  EXPECT_FALSE(isSuppressedSystemCommand(word(SC_MINIMIZE)));
}

TEST(MainWindowWindowsValues, SizeMessagePacking) {
  // Width goes in the low half, height in the high: 0x02CF04FF. Unequal values let swapped halves
  // show.
  const LPARAM packed = MAKELPARAM(1279, 719);
  const ClientSize size = clientSizeFromSizeMessage(static_cast<std::uint64_t>(packed));
  EXPECT_EQ(1279, size.width);
  EXPECT_EQ(719, size.height);
  EXPECT_EQ(LOWORD(packed), size.width);
  EXPECT_EQ(HIWORD(packed), size.height);
}

TEST(MainWindowWindowsValues, ResizableFrameAndSizeKinds) {
  EXPECT_EQ(static_cast<std::uint32_t>(WS_THICKFRAME | WS_MAXIMIZEBOX), kResizableFrameStyle);
  // Compares the whole style, 0x06CF0000, so an extra bit fails as surely as a missing one.
  EXPECT_EQ(static_cast<std::uint32_t>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                                       WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX),
            mainWindowStyle(true));
  // The two sizes differ in each of these calls, so here it is the minimised kind that stops the
  // report.
  EXPECT_FALSE(isReportedResize(word(SIZE_MINIMIZED), {960, 540}, {800, 600}));
  EXPECT_TRUE(isReportedResize(word(SIZE_MAXIMIZED), {960, 540}, {1920, 1050}));
  EXPECT_TRUE(isReportedResize(word(SIZE_RESTORED), {1920, 1050}, {960, 540}));
}

TEST(MainWindowWindowsValues, DpiChangeParameters) {
  // Windows repeats the DPI in both halves, 0x00900090, so one half must be taken and not the
  // whole value.
  EXPECT_EQ(144u, dpiFromDpiChangedMessage(word(MAKEWPARAM(144, 144))));
  EXPECT_EQ(1.0f, contentScaleForDpi(USER_DEFAULT_SCREEN_DPI));
  EXPECT_EQ(0x02E0u, static_cast<unsigned>(WM_DPICHANGED));
}

TEST(MainWindowWindowsValues, SystemCursorsAndWindowStateKinds) {
  const struct {
    CursorShape shape;
    LPCSTR id;
  } cases[] = {
      {CursorShape::kArrow, IDC_ARROW},
      {CursorShape::kIBeam, IDC_IBEAM},
      {CursorShape::kCrosshair, IDC_CROSS},
      {CursorShape::kHand, IDC_HAND},
      {CursorShape::kResizeHorizontal, IDC_SIZEWE},
      {CursorShape::kResizeVertical, IDC_SIZENS},
      {CursorShape::kResizeDiagonalDown, IDC_SIZENWSE},
      {CursorShape::kResizeDiagonalUp, IDC_SIZENESW},
      {CursorShape::kResizeAll, IDC_SIZEALL},
      {CursorShape::kNotAllowed, IDC_NO},
      {CursorShape::kWait, IDC_WAIT},
  };
  for (const auto& c : cases) {
    // An IDC_ constant is a small resource number held in a pointer, not a string's address, so
    // the cast gives back the number.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(c.id), systemCursorId(c.shape))
        << static_cast<int>(c.shape);
  }
  EXPECT_TRUE(windowStateAfterSize({}, word(SIZE_MINIMIZED)).state.minimized);
  EXPECT_TRUE(windowStateAfterSize({}, word(SIZE_MAXIMIZED)).state.maximized);
  // Starts from set flags, so the restore itself has to clear the maximised one.
  EXPECT_FALSE(windowStateAfterSize({true, true}, word(SIZE_RESTORED)).state.maximized);
}

}  // namespace
}  // namespace velmora
