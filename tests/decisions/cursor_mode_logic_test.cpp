// The cursor modes' table, when the lock is wanted, and the confinement and centre arithmetic.
#include <gtest/gtest.h>

#include <cstdint>

#include "input/CursorModeLogic.h"
#include "support/TestAccess.h"

namespace velmora {
namespace {

// The values 3 and 200 lie outside the enum. Both functions get the raw cast value, so each must
// map strangers to kNormal by itself; a caller need not validate the mode before asking for its
// rule.
TEST(CursorModeLogic, EachModeHasItsRuleAndStrangersAreNormal) {
  const struct {
    int value;
    CursorMode valid;
    bool hides;
    bool confines;
  } cases[] = {{0, CursorMode::kNormal, false, false},
               {1, CursorMode::kHidden, true, false},
               {2, CursorMode::kLocked, true, true},
               {3, CursorMode::kNormal, false, false},
               {200, CursorMode::kNormal, false, false}};
  for (const auto& c : cases) {
    const auto mode = static_cast<CursorMode>(c.value);
    EXPECT_EQ(c.valid, validCursorMode(mode)) << c.value;
    const CursorModeRule rule = cursorModeRule(mode);
    EXPECT_EQ(c.valid, rule.mode) << c.value;
    EXPECT_EQ(c.hides, rule.hidesCursor) << c.value;
    EXPECT_EQ(c.confines, rule.confines) << c.value;
  }
}

// Starting from the one row that wants the lock, the next two each spoil a single condition,
// acquired and then minimised. The value 9 shows that an unknown mode never confines, even in an
// active, shown window.
TEST(CursorModeLogic, TheLockIsWantedOnlyActiveAndShown) {
  const struct {
    CursorMode mode;
    bool acquired;
    bool minimised;
    bool wanted;
  } cases[] = {
      {CursorMode::kLocked, true, false, true},  {CursorMode::kLocked, false, false, false},
      {CursorMode::kLocked, true, true, false},  {CursorMode::kHidden, true, false, false},
      {CursorMode::kNormal, true, false, false}, {static_cast<CursorMode>(9), true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.wanted, cursorLockWanted(c.mode, c.acquired, c.minimised))
        << static_cast<int>(c.mode) << c.acquired << c.minimised;
  }
}

TEST(CursorModeLogic, ConfinementIsTheClientAreaOnTheScreenAndTheCentreItsMiddle) {
  // Arguments are the client's screen origin, then its size: right is 480 + 960 = 1440 and bottom
  // 270 + 540 = 810. The client centre, 960 / 2 and 540 / 2, equals the origin here only by
  // coincidence; the screen centre adds the two, 480 + 480 = 960.
  const CursorLockGeometry g = cursorLockGeometry(480, 270, 960, 540);
  EXPECT_EQ(480, g.left);
  EXPECT_EQ(270, g.top);
  EXPECT_EQ(1440, g.right);
  EXPECT_EQ(810, g.bottom);
  EXPECT_EQ(480, g.centreClientX);
  EXPECT_EQ(270, g.centreClientY);
  EXPECT_EQ(960, g.centreScreenX);
  EXPECT_EQ(540, g.centreScreenY);
  // Odd sizes truncate; a client off the left of the screen keeps its negative origin.
  const CursorLockGeometry odd = cursorLockGeometry(-100, 5, 399, 299);
  // 399 / 2 gives 199 and 299 / 2 gives 149; on the screen the centre is -100 + 199 = 99.
  EXPECT_EQ(199, odd.centreClientX);
  EXPECT_EQ(149, odd.centreClientY);
  EXPECT_EQ(99, odd.centreScreenX);
  EXPECT_EQ(299, odd.right);
  // An empty client confines to one pixel, never to nothing; the range's end holds.
  const CursorLockGeometry empty = cursorLockGeometry(10, 20, 0, -4);
  EXPECT_EQ(11, empty.right);
  EXPECT_EQ(21, empty.bottom);
  EXPECT_EQ(0, empty.centreClientX);
  const CursorLockGeometry far = cursorLockGeometry(INT32_MAX - 5, 0, 100, 100);
  // INT32_MAX - 5 + 100 does not fit in 32 bits, so the edge must stop at INT32_MAX instead of
  // wrapping to a negative one.
  EXPECT_EQ(INT32_MAX, far.right);
}

// The comparison is exact: one pixel off on either axis is enough.
TEST(CursorModeLogic, OnlyACursorAwayFromTheCentreGoesBack) {
  const CursorLockGeometry g = cursorLockGeometry(0, 0, 100, 50);
  EXPECT_FALSE(cursorNeedsRecentre(g, 50, 25));
  EXPECT_TRUE(cursorNeedsRecentre(g, 51, 25));
  EXPECT_TRUE(cursorNeedsRecentre(g, 50, 24));
  EXPECT_TRUE(cursorNeedsRecentre(g, -1, -1));
}

TEST(CursorModeLogic, ACentreTheCursorCannotReachIsAskedForOncePerPlace) {
  const CursorLockGeometry g = cursorLockGeometry(0, 0, 100, 50);
  // One request is carried through all the rows, so their order matters. A repeated place asks
  // nothing, which keeps an unreachable centre from causing endless moves. Reaching the centre
  // (50, 25) forgets the last place, so (98, 49) asks again afterwards.
  TestAccess::RecentreRequest request;
  const struct {
    const char* what;
    std::int32_t x, y;
    bool asks;
  } moves[] = {
      {"away from the centre", 70, 10, true},
      {"where the request left it, short of the centre", 99, 49, true},
      {"there again: the request only brings the same move back", 99, 49, false},
      {"and again", 99, 49, false},
      {"moved on", 98, 49, true},
      {"at the centre", 50, 25, false},
      {"away from it once more, at a place asked from before", 98, 49, true},
      {"the same place after a request that reached nothing new", 98, 49, false},
  };
  for (const auto& move : moves) {
    EXPECT_EQ(move.asks, recentreAfterMove(g, move.x, move.y, request)) << move.what;
  }
}

// The hit test is the low word alone: 0x02000001 splits into 0x0200, WM_MOUSEMOVE, and 1,
// HTCLIENT.
TEST(CursorModeLogic, OnlyTheClientHitTestHidesTheCursor) {
  EXPECT_TRUE(isClientHitTest(1));
  EXPECT_TRUE(isClientHitTest(0x02000001));  // the mouse message in the high word
  EXPECT_FALSE(isClientHitTest(2));          // caption
  EXPECT_FALSE(isClientHitTest(0xFFFE));     // HTERROR
}

}  // namespace
}  // namespace velmora
