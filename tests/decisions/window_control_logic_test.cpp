// Window control's decisions without a window: the first placement, the size limits, the window
// states a WM_SIZE leaves, message points, icon and cursor pixels, cursor ids, the wait timeout and
// the compatibility ladder's lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "input/CursorShapeLogic.h"
#include "loop/FrameLoopLogic.h"
#include "platform/ImageFromPixelsLogic.h"
#include "wgl/ContextVersionLogic.h"
#include "window/WindowControlLogic.h"

namespace velmora {
namespace {

TEST(WindowControlLogic, InitialPlacement) {
  const ClientSizeLimits none;
  // A request lists width, height, x, y; the limits list the minimum width and height, then the
  // maximum ones, with 0 for no limit. On this 1920 x 1080 screen the default 960 x 540 starts at
  // (1920 - 960) / 2 = 480 and (1080 - 540) / 2 = 270. Clamping comes before centring: 100 x 5000
  // becomes 200 x 900 and is placed at 860, 90. A negative position such as -30 is an ordinary
  // one; kCentred is what asks for centring.
  const struct {
    InitialPlacementRequest request;
    ClientSizeLimits limits;
    ClientPlacement expected;
  } cases[] = {
      // Nothing set: the specified half screen, centred.
      {{}, none, {480, 270, 960, 540}},
      // One side alone keeps the specified size; so does a negative one.
      {{800, 0}, none, {480, 270, 960, 540}},
      {{0, 600}, none, {480, 270, 960, 540}},
      {{-5, 600}, none, {480, 270, 960, 540}},
      // A size, centred with truncating division.
      {{800, 600}, none, {560, 240, 800, 600}},
      {{801, 601}, none, {559, 239, 801, 601}},
      // A position, either direction alone, with or without a size.
      {{0, 0, 10, 20}, none, {10, 20, 960, 540}},
      {{0, 0, 10, kCentred}, none, {10, 270, 960, 540}},
      {{640, 480, kCentred, -30}, none, {640, -30, 640, 480}},
      // A requested size inside the limits; the default size never clamped.
      {{100, 5000}, {200, 0, 0, 900}, {860, 90, 200, 900}},
      {{}, {2000, 2000, 0, 0}, {480, 270, 960, 540}},
      // Larger than the screen: the start goes negative, centred still.
      {{2000, 1200}, none, {-40, -60, 2000, 1200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.request.width << " x " << c.request.height << " at "
                                    << c.request.x << ", " << c.request.y);
    const ClientPlacement placement = initialClientPlacement(1920, 1080, c.request, c.limits);
    EXPECT_EQ(c.expected.left, placement.left);
    EXPECT_EQ(c.expected.top, placement.top);
    EXPECT_EQ(c.expected.width, placement.width);
    EXPECT_EQ(c.expected.height, placement.height);
  }
}

TEST(WindowControlLogic, ClampedClientSize) {
  // A limit of 0 or below is no limit. Where the two conflict, the result is that of raising to
  // the minimum first and then cutting to the maximum: 300 goes up to 500 and down to 400.
  const struct {
    ClientSize size;
    ClientSizeLimits limits;
    ClientSize expected;
  } cases[] = {
      {{300, 200}, {}, {300, 200}},
      {{300, 200}, {400, 0, 0, 0}, {400, 200}},
      {{300, 200}, {0, 0, 250, 150}, {250, 150}},
      {{300, 200}, {-1, -1, -1, -1}, {300, 200}},
      // A maximum below the minimum wins.
      {{300, 200}, {500, 500, 400, 100}, {400, 100}},
      {{1, 1}, {640, 480, 800, 600}, {640, 480}},
  };
  for (const auto& c : cases) {
    const ClientSize size = clampedClientSize(c.size, c.limits);
    EXPECT_EQ(c.expected.width, size.width);
    EXPECT_EQ(c.expected.height, size.height);
  }
}

TEST(WindowControlLogic, MaximumTrackSize) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The client maximum plus the frame gives the window's maximum, capped by the system's own: 800
  // + 10 = 810, but 3000 + 10 stays at 1940. A side of 0 or below keeps the system's value. In the
  // last row kMax + 10 does not fit in 32 bits.
  const struct {
    TrackSize system;
    std::int32_t width, height;
    TrackSize frame, expected;
  } cases[] = {
      {{1940, 1100}, 0, 0, {10, 30}, {1940, 1100}},
      {{1940, 1100}, 800, 0, {10, 30}, {810, 1100}},
      {{1940, 1100}, 0, 600, {10, 30}, {1940, 630}},
      {{1940, 1100}, 3000, 3000, {10, 30}, {1940, 1100}},
      {{1940, 1100}, -4, 600, {10, 30}, {1940, 630}},
      // The sum saturates instead of wrapping to a tiny limit.
      {{kMax, kMax}, kMax, kMax - 1, {10, 30}, {kMax, kMax}},
  };
  for (const auto& c : cases) {
    const TrackSize track = maximumTrackSize(c.system, c.width, c.height, c.frame);
    EXPECT_EQ(c.expected.width, track.width);
    EXPECT_EQ(c.expected.height, track.height);
  }
  // One positive side is enough to make a maximum.
  EXPECT_FALSE(hasMaximumClientSize(0, -1));
  EXPECT_TRUE(hasMaximumClientSize(0, 1));
}

TEST(WindowControlLogic, WindowStateAfterSize) {
  constexpr std::uint64_t kRestored = 0, kMinimized = 1, kMaximized = 2, kMaxShow = 3;
  // WindowState lists minimized, then maximized, and a changed flag is true exactly where before
  // and after differ. Since minimising keeps the maximized flag, {true, true} followed by
  // kMaximized reports only the end of the minimised state, not a second maximising.
  const struct {
    WindowState before;
    std::uint64_t kind;
    WindowState after;
    bool minimizedChanged, maximizedChanged;
  } cases[] = {
      {{false, false}, kRestored, {false, false}, false, false},
      {{false, false}, kMinimized, {true, false}, true, false},
      {{true, false}, kRestored, {false, false}, true, false},
      {{false, false}, kMaximized, {false, true}, false, true},
      {{false, true}, kRestored, {false, false}, false, true},
      // A maximised window minimised stays maximised, and comes back to it.
      {{false, true}, kMinimized, {true, true}, true, false},
      {{true, true}, kMaximized, {false, true}, true, false},
      // Restored from minimised straight to normal: both end.
      {{true, true}, kRestored, {false, false}, true, true},
      // Kinds about other windows change nothing.
      {{true, true}, kMaxShow, {true, true}, false, false},
      {{false, true}, 0xFFFFFFFFull, {false, true}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    const WindowStateChange change = windowStateAfterSize(c.before, c.kind);
    EXPECT_EQ(c.after.minimized, change.state.minimized);
    EXPECT_EQ(c.after.maximized, change.state.maximized);
    EXPECT_EQ(c.minimizedChanged, change.minimizedChanged);
    EXPECT_EQ(c.maximizedChanged, change.maximizedChanged);
  }
}

TEST(WindowControlLogic, PointsAndClientArea) {
  // The low word is x and the high word y, each signed 16-bit: 0x00140010 is 16, 20, and
  // 0xFFFFFFFE is -2, -1, a point left of and above the client area. The last row fills the upper
  // 32 bits, which must not affect the result.
  const struct {
    std::uint64_t lParam;
    std::int32_t x, y;
  } cases[] = {
      {0x00140010, 16, 20},
      {0xFFFFFFFE, -2, -1},
      {0x80007FFF, 32767, -32768},
      {0xFFFFFFFF00050006ull, 6, 5},
  };
  for (const auto& c : cases) {
    const ClientPoint point = pointFromMessage(c.lParam);
    EXPECT_EQ(c.x, point.x);
    EXPECT_EQ(c.y, point.y);
  }
  // The right and bottom edges are exclusive: in a 10 x 10 area 9 is inside and 10 is not. An area
  // of 0 x 0 therefore holds no point, not even 0, 0.
  EXPECT_TRUE(clientAreaHolds(0, 0, 10, 10));
  EXPECT_TRUE(clientAreaHolds(9, 9, 10, 10));
  EXPECT_FALSE(clientAreaHolds(10, 9, 10, 10));
  EXPECT_FALSE(clientAreaHolds(-1, 0, 10, 10));
  EXPECT_FALSE(clientAreaHolds(0, 0, 0, 0));
}

TEST(WindowControlLogic, ReadableDropRecords) {
  // A record is readable when its offset is at least the header size and at least two bytes, one
  // UTF-16 unit, follow the offset: 22 - 20 = 2 just fits. The 0xFFFFFFFF row matters because in
  // 32 bits that offset + 2 would wrap to 1 and seem to fit.
  const struct {
    std::uint64_t bytes, offset;
    bool readable;
  } cases[] = {
      {0, 20, false},                               // not a memory block of this process
      {19, 20, false},                              // shorter than its header
      {20, 20, false},                              // no room for a path
      {22, 20, true},                               // one empty path's NUL
      {100, 0, false},                              // paths over the header
      {100, 19, false},         {100, 100, false},  // paths past the end
      {100, 0xFFFFFFFF, false}, {4096, 20, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.readable, isReadableDropRecord(c.bytes, c.offset, 20))
        << c.bytes << " " << c.offset;
  }
}

TEST(WindowControlLogic, AcceptedImagesAndHotSpots) {
  EXPECT_TRUE(isAcceptedImageSize(1, 1));
  EXPECT_TRUE(isAcceptedImageSize(256, 256));
  EXPECT_FALSE(isAcceptedImageSize(0, 16));
  EXPECT_FALSE(isAcceptedImageSize(16, -1));
  EXPECT_FALSE(isAcceptedImageSize(257, 16));
  EXPECT_FALSE(isAcceptedImageSize(std::numeric_limits<std::int32_t>::min(), 16));
  EXPECT_TRUE(isHotSpotInside(16, 16, 0, 0));
  EXPECT_TRUE(isHotSpotInside(16, 16, 15, 15));
  EXPECT_FALSE(isHotSpotInside(16, 16, 16, 0));
  EXPECT_FALSE(isHotSpotInside(16, 16, 0, -1));
  // A row takes one bit per pixel, rounded up to whole 16-bit words: 17 pixels need two words, so
  // 4 bytes, and 256 pixels need 256 / 8 = 32.
  EXPECT_EQ(2u, imageMaskStride(1));
  EXPECT_EQ(2u, imageMaskStride(16));
  EXPECT_EQ(4u, imageMaskStride(17));
  EXPECT_EQ(32u, imageMaskStride(256));
}

TEST(WindowControlLogic, ImagePixelsBecomeBgraWithTheMaskFromAlpha) {
  // 17 x 2: the mask's rows are padded to 32 bits here, and the last pixel of each row sits in the
  // third mask byte.
  constexpr int kWidth = 17, kHeight = 2;
  std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
  // Over the 34 pixels the colours stay in separate ranges, 0 to 33, 100 to 133 and 200 to 233, so
  // a swapped channel cannot match by chance.
  for (int i = 0; i < kWidth * kHeight; ++i) {
    rgba[i * 4 + 0] = static_cast<std::uint8_t>(i);        // red
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(100 + i);  // green
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(200 + i);  // blue
    // Transparent: pixel 0 and the last of each row; half-transparent still draws.
    const int column = i % kWidth;
    rgba[i * 4 + 3] = column == 0 || column == kWidth - 1 ? 0 : (column == 1 ? 1 : 255);
  }
  // The 0xAA fill exposes any byte the conversion skips, including the mask's padding, which has
  // to come out as 0.
  std::vector<std::uint8_t> bgra(rgba.size(), 0xAA);
  std::vector<std::uint8_t> mask(imageMaskStride(kWidth) * kHeight, 0xAA);
  convertImagePixels(kWidth, kHeight, rgba.data(), bgra.data(), mask.data());
  for (int i = 0; i < kWidth * kHeight; ++i) {
    // The colours are expected intact at alpha 0 and 1 too: they are reordered but not multiplied
    // by alpha.
    EXPECT_EQ(rgba[i * 4 + 2], bgra[i * 4 + 0]) << i;
    EXPECT_EQ(rgba[i * 4 + 1], bgra[i * 4 + 1]) << i;
    EXPECT_EQ(rgba[i * 4 + 0], bgra[i * 4 + 2]) << i;
    EXPECT_EQ(rgba[i * 4 + 3], bgra[i * 4 + 3]) << i;
  }
  // Each row takes imageMaskStride(17) = 4 bytes, leftmost pixel in the top bit: column 0 sets
  // 0x80 in the first byte and column 16 sets 0x80 in the third. Column 1 has alpha 1 and its bit
  // stays 0, since only alpha 0 sets a mask bit.
  const std::vector<std::uint8_t> expectedMask = {0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00};
  EXPECT_EQ(expectedMask, mask);
}

TEST(WindowControlLogic, SystemCursorOfEachShape) {
  // The ids are those of the platform's predefined cursors. The last two rows cast numbers that
  // match none of the shapes above them, and these fall back to the arrow.
  const struct {
    CursorShape shape;
    std::uint16_t id;
  } cases[] = {
      {CursorShape::kArrow, 32512},
      {CursorShape::kIBeam, 32513},
      {CursorShape::kCrosshair, 32515},
      {CursorShape::kHand, 32649},
      {CursorShape::kResizeHorizontal, 32644},
      {CursorShape::kResizeVertical, 32645},
      {CursorShape::kResizeDiagonalDown, 32642},
      {CursorShape::kResizeDiagonalUp, 32643},
      {CursorShape::kResizeAll, 32646},
      {CursorShape::kNotAllowed, 32648},
      {CursorShape::kWait, 32514},
      {static_cast<CursorShape>(11), 32512},
      {static_cast<CursorShape>(-1), 32512},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.id, systemCursorId(c.shape)) << static_cast<int>(c.shape);
  }
}

TEST(WindowControlLogic, WaitTimeoutMilliseconds) {
  // A wait of 1e-9 seconds becomes 1 and not 0, which would not wait at all. Zero, negative and
  // NaN times mean no timeout. Very long times stop at kNoTimeout - 1, so that a huge wait is not
  // mistaken for the value that means none.
  const struct {
    double seconds;
    std::uint32_t expected;
  } cases[] = {
      {0.0, kNoTimeout},
      {-1.0, kNoTimeout},
      {std::nan(""), kNoTimeout},
      {-std::numeric_limits<double>::infinity(), kNoTimeout},
      {0.5, 500},
      {0.0101, 11},  // rounded up: a frame never comes early
      {1e-9, 1},
      {1.0, 1000},
      {4294967.294, 4294967294u},
      {1e12, kNoTimeout - 1},
      {std::numeric_limits<double>::infinity(), kNoTimeout - 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, waitTimeoutMilliseconds(c.seconds)) << c.seconds;
  }
}

TEST(WindowControlLogic, CompatibilityLadderListsDropForwardCompatibleAndAskForTheProfile) {
  const ContextAttribTable& core = contextAttribTableFor(false);
  const ContextAttribTable& compatible = contextAttribTableFor(true);
  EXPECT_EQ(&contextAttribTable, &core);
  for (std::int32_t index = 0; index < contextVersionCount; ++index) {
    SCOPED_TRACE(index);
    // A -1 left after the loop means that the attribute is not in the list. The flags must be
    // present with the value 0, and the profile must be absent from lists 0 and 1.
    std::int32_t flags = -1, profile = -1;
    int pairs = 0;
    // A list is a row of name and value pairs ended by a name of 0. The loop tests names only, so
    // the flags value of 0 does not end it early.
    for (int i = 0; compatible[index][i] != 0; i += 2, ++pairs) {
      // Versions stay those of the core list.
      if (compatible[index][i] == contextMajorVersionAttrib ||
          compatible[index][i] == contextMinorVersionAttrib) {
        EXPECT_EQ(core[index][i + 1], compatible[index][i + 1]);
      }
      if (compatible[index][i] == contextFlagsAttrib) flags = compatible[index][i + 1];
      if (compatible[index][i] == contextProfileMaskAttrib) profile = compatible[index][i + 1];
    }
    EXPECT_EQ(0, flags);
    EXPECT_EQ(index >= 2 ? contextCompatibilityProfileBit : -1, profile);
    EXPECT_EQ(index >= 2 ? 4 : 3, pairs);
  }
  // The extras still reach the flags of a compatibility list.
  std::int32_t out[contextAttribListCapacity] = {};
  // The flags pair sits at 4 and 5, so the debug bit has to take the place of the 0 there while
  // the profile value at 7 stays. Keep out alive as long as debug is read, since the returned list
  // may lie in it.
  const std::int32_t* debug = withContextFlags(compatible[6], contextDebugBit, out);
  EXPECT_EQ(contextFlagsAttrib, debug[4]);
  EXPECT_EQ(contextDebugBit, debug[5]);
  EXPECT_EQ(contextCompatibilityProfileBit, debug[7]);
}

TEST(WindowControlLogic, PlainContextKeptOnlyForCompatibilityWithoutAMinimum) {
  // A minimum of 0 or below counts as none.
  EXPECT_TRUE(keepsPlainContext(true, 0));
  EXPECT_TRUE(keepsPlainContext(true, -1));
  EXPECT_FALSE(keepsPlainContext(true, 1));
  EXPECT_FALSE(keepsPlainContext(false, 0));
}

TEST(WindowControlLogic, LadderWalksTheTableItIsGiven) {
  std::vector<std::int32_t> profiles;
  int none = 0;
  int result = 0;
  // The walk starts at index 3 and goes down until the callback returns something other than none.
  // Index 3 gives 0, which is none, and index 2 gives 7, so the walk returns 2 and stores 7 in
  // result.
  const std::int32_t created = walkContextLadder<int>(
      3, none, &result,
      [&](std::int32_t index, const std::int32_t* list) {
        // Element 7 is the profile's value, which the compatibility lists carry from index 2 on,
        // so both lists tried here have it.
        profiles.push_back(list[7]);
        return index == 2 ? 7 : 0;
      },
      compatibilityContextAttribTable);
  EXPECT_EQ(2, created);
  EXPECT_EQ(7, result);
  // Two entries show that the walk stopped at index 2, and the compatibility bit in both shows
  // that the lists came from the table passed as the last argument.
  EXPECT_EQ(
      (std::vector<std::int32_t>{contextCompatibilityProfileBit, contextCompatibilityProfileBit}),
      profiles);
}

}  // namespace
}  // namespace velmora
