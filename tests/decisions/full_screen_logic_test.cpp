// Where the framed window goes back to after the screen changed size in full screen.
#include <gtest/gtest.h>

#include "window/FullScreenLogic.h"

namespace velmora {
namespace {

// The size is never changed, so a window larger than the screen starts at 0 and hangs over the
// right or bottom edge. Each axis is settled by itself: in "wider only" the 966 pixel width puts
// left at 0, while the height of 566 still fits 600 and top becomes 34.
TEST(FullScreenLogic, SavedRectangleMovedInsideTheScreenKeepingItsSize) {
  const struct {
    const char* name;
    // Edges in the order left, top, right, bottom, not a position and a size: 477 to 1443 is 966
    // wide, so a 1280 screen puts left at 314.
    WindowPlacement saved;
    std::int32_t screenWidth, screenHeight;
    WindowPlacement expected;
  } cases[] = {
      {"already inside", {477, 247, 1443, 813}, 1920, 1080, {477, 247, 1443, 813}},
      {"exactly the screen", {0, 0, 800, 600}, 800, 600, {0, 0, 800, 600}},
      {"past the right and bottom edges", {477, 247, 1443, 813}, 1280, 720, {314, 154, 1280, 720}},
      {"wider and taller than the screen", {477, 247, 1443, 813}, 800, 480, {0, 0, 966, 566}},
      {"wider only", {477, 247, 1443, 813}, 800, 600, {0, 34, 966, 600}},
      {"left of and above the screen", {-300, -50, 666, 516}, 1920, 1080, {0, 0, 966, 566}},
      {"one pixel past", {1, 1, 801, 601}, 800, 600, {0, 0, 800, 600}},
      {"far off, larger than the screen",
       {2147480000, 2147480000, 2147483000, 2147483000},
       1920,
       1080,
       {0, 0, 3000, 3000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowPlacement placed = placementInsideScreen(c.saved, c.screenWidth, c.screenHeight);
    EXPECT_EQ(c.expected.left, placed.left);
    EXPECT_EQ(c.expected.top, placed.top);
    EXPECT_EQ(c.expected.right, placed.right);
    EXPECT_EQ(c.expected.bottom, placed.bottom);
  }
}

}  // namespace
}  // namespace velmora
