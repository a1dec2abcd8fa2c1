// The main window's placement and its message-parameter rules, driven without a window.
#include <gtest/gtest.h>

#include <cstdint>

#include "MainWindowLogic.h"

namespace velmora {
namespace {

// Runs the functions and constants of the window logic against fixed tables of inputs and expected
// results: placement from a screen size, activation from a wParam, client size from an lParam, and
// the system commands to suppress. Message parameters go in as 64-bit integers, so values wider
// than 32 bits are covered in any build.
struct PlacementCase {
  std::int32_t screenWidth, screenHeight;
  std::int32_t left, top, width, height;
};

class CentredHalfScreen : public testing::TestWithParam<PlacementCase> {};

TEST_P(CentredHalfScreen, Placement) {
  const PlacementCase& c = GetParam();
  const ClientPlacement placement = centredHalfScreen(c.screenWidth, c.screenHeight);
  EXPECT_EQ(c.left, placement.left);
  EXPECT_EQ(c.top, placement.top);
  EXPECT_EQ(c.width, placement.width);
  EXPECT_EQ(c.height, placement.height);
}

// The odd sizes pin the rounding: 799 halves to 399, and (799 - 399) / 2 puts the left edge at
// 200, where a quarter of the screen, 799 / 4, would give 199.
INSTANTIATE_TEST_SUITE_P(Screens, CentredHalfScreen,
                         testing::Values(PlacementCase{1920, 1080, 480, 270, 960, 540},
                                         PlacementCase{801, 601, 200, 150, 400, 300},
                                         PlacementCase{799, 599, 200, 150, 399, 299},
                                         PlacementCase{1366, 768, 341, 192, 683, 384},
                                         PlacementCase{1, 1, 0, 0, 0, 0}));

TEST(MainWindowLogic, ActivationJudgedOnTheWholeWParam) {
  // The last row has a bit above the low 32; cut to 32 bits it would read as 1 and activate.
  const struct {
    std::uint64_t wParam;
    Activation expected;
  } cases[] = {
      {0, Activation::kDeactivate},
      {1, Activation::kActivate},
      {2, Activation::kActivate},
      {3, Activation::kIgnore},
      // The minimised flag in the high half, with each state in the low half.
      {0x00010000, Activation::kIgnore},
      {0x00010001, Activation::kIgnore},
      {0x00010002, Activation::kIgnore},
      {0x100000001ull, Activation::kIgnore},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, activationFor(c.wParam)) << "wParam 0x" << std::hex << c.wParam;
  }
}

TEST(MainWindowLogic, SizeHalvesWidenWithoutSign) {
  // Read as signed 16-bit halves, 0x8000 would come out as -32768 instead of 32768. In the last
  // row 0x021C is the width 540 and 0x0438 the height 1080.
  const struct {
    std::uint64_t lParam;
    std::int32_t width, height;
  } cases[] = {
      {960u | (720u << 16), 960, 720},
      {0, 0, 0},
      {0xFFFFFFFFu, 65535, 65535},
      {0x80008000u, 32768, 32768},
      // A negative LPARAM widened to 64 bits: only the low word counts.
      {0xFFFFFFFF0438021Cull, 540, 1080},
  };
  for (const auto& c : cases) {
    const ClientSize size = clientSizeFromSizeMessage(c.lParam);
    EXPECT_EQ(c.width, size.width) << "lParam 0x" << std::hex << c.lParam;
    EXPECT_EQ(c.height, size.height) << "lParam 0x" << std::hex << c.lParam;
  }
}

TEST(MainWindowLogic, OnlyExactKeyMenuAndScreenSaveAreSuppressed) {
  EXPECT_TRUE(isSuppressedSystemCommand(0xF100));
  EXPECT_TRUE(isSuppressedSystemCommand(0xF140));
  // Masking off the low four bits would turn 0xF101 into 0xF100, and cutting to 16 bits would do
  // the same to 0x1F100; both must stay unsuppressed.
  for (std::uint64_t other :
       {0xF101ull, 0xF10Full, 0xF141ull, 0xF060ull, 0xF120ull, 0ull, 0x1F100ull, 0x10000F140ull}) {
    EXPECT_FALSE(isSuppressedSystemCommand(other)) << "wParam 0x" << std::hex << other;
  }
}

TEST(MainWindowLogic, StylesOfTheFramedWindow) {
  // Whole values are compared, so one style bit added or dropped fails.
  EXPECT_EQ(0x300u, kMainWindowExStyle);
  EXPECT_EQ(0x06CA0000u, kMainWindowStyle);
}

}  // namespace
}  // namespace velmora
