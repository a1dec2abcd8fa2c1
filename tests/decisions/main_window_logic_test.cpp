// The main window's placement and its message-parameter rules, driven without a window.
#include <gtest/gtest.h>

#include <cstdint>

#include "window/MainWindowLogic.h"

namespace velmora {
namespace {

// Checks the window's decisions as functions of plain numbers, with no state shared between the
// tests. Screen sizes become a placement; raw wParam and lParam values become an activation, a
// client size, a suppressed command or a DPI; sizes and rectangles become a resize verdict, a
// minimum track size or outer bounds. The placement cases run as a parameterised suite, while the
// larger of the other tests keep their rows in a local table and loop over it.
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

// The size is half the screen rounded down, and the position is half of what remains, not a
// quarter of the screen. 799 shows the difference: the width is 399 and left is (799 - 399) / 2 =
// 200, where 799 / 4 would give 199. A 1 x 1 screen gives an empty window at the origin.
INSTANTIATE_TEST_SUITE_P(Screens, CentredHalfScreen,
                         testing::Values(PlacementCase{1920, 1080, 480, 270, 960, 540},
                                         PlacementCase{801, 601, 200, 150, 400, 300},
                                         PlacementCase{799, 599, 200, 150, 399, 299},
                                         PlacementCase{1366, 768, 341, 192, 683, 384},
                                         PlacementCase{1, 1, 0, 0, 0, 0}));

TEST(MainWindowLogic, ActivationJudgedOnTheWholeWParam) {
  // The last rows would activate if wParam were cut short: 0x00010001 has 1 in its low 16 bits and
  // 0x100000001 has 1 in its low 32.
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

// The platform's foreground decides whatever wParam says: a deactivation sent by another program
// to the foreground window changes nothing, and a minimised window's deactivation counts once
// another window is in front. Only without an answer does wParam decide.
TEST(MainWindowLogic, ForegroundDecidesActivation) {
  // The kNone rows agree with the one-argument overload: 0 deactivates, 2 activates, and 3 or a
  // set high half is ignored. With a known foreground, even those ignored values get a definite
  // answer.
  const struct {
    std::uint64_t wParam;
    Foreground foreground;
    Activation expected;
  } cases[] = {
      {0, Foreground::kThisWindow, Activation::kActivate},
      {0, Foreground::kOtherWindow, Activation::kDeactivate},
      {0, Foreground::kNone, Activation::kDeactivate},
      {1, Foreground::kThisWindow, Activation::kActivate},
      {1, Foreground::kOtherWindow, Activation::kDeactivate},
      {2, Foreground::kOtherWindow, Activation::kDeactivate},
      {2, Foreground::kNone, Activation::kActivate},
      {0x00010000, Foreground::kOtherWindow, Activation::kDeactivate},
      {0x00010000, Foreground::kThisWindow, Activation::kActivate},
      {0x00010000, Foreground::kNone, Activation::kIgnore},
      {0x00010001, Foreground::kNone, Activation::kIgnore},
      {3, Foreground::kOtherWindow, Activation::kDeactivate},
      {3, Foreground::kNone, Activation::kIgnore},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, activationFor(c.wParam, c.foreground))
        << "wParam 0x" << std::hex << c.wParam << ", foreground " << static_cast<int>(c.foreground);
  }
  // activationFrom gets no wParam to fall back on, so kNone can only give kIgnore.
  EXPECT_EQ(Activation::kActivate, activationFrom(Foreground::kThisWindow));
  EXPECT_EQ(Activation::kDeactivate, activationFrom(Foreground::kOtherWindow));
  EXPECT_EQ(Activation::kIgnore, activationFrom(Foreground::kNone));
}

// A message is asked about once more when the queue is empty; the loop's check keeps the question
// open exactly while the platform has no answer, and follows the answer when it comes, with or
// without a message.
TEST(MainWindowLogic, TheForegroundQuestionStaysOpenUntilThePlatformAnswers) {
  const struct {
    const char* name;
    bool message;
    std::uint64_t wParam;
    Foreground foreground;
    Activation activation;
    bool askAgain;
  } cases[] = {
      {"deactivation, no answer", true, 0, Foreground::kNone, Activation::kDeactivate, true},
      {"deactivation sent to the window in front", true, 0, Foreground::kThisWindow,
       Activation::kActivate, true},
      {"deactivation, another window in front", true, 0, Foreground::kOtherWindow,
       Activation::kDeactivate, true},
      {"activation, no answer", true, 1, Foreground::kNone, Activation::kActivate, true},
      {"minimised, no answer", true, 0x00010000, Foreground::kNone, Activation::kIgnore, true},
      {"check, still no answer", false, 0, Foreground::kNone, Activation::kIgnore, true},
      {"check, the window in front again", false, 0, Foreground::kThisWindow, Activation::kActivate,
       false},
      {"check, another window in front", false, 0, Foreground::kOtherWindow,
       Activation::kDeactivate, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ActivationStep step = c.message ? activationStepForMessage(c.wParam, c.foreground)
                                          : activationStepForCheck(c.foreground);
    EXPECT_EQ(c.activation, step.activation);
    EXPECT_EQ(c.askAgain, step.askAgain);
  }
}

TEST(MainWindowLogic, SizeHalvesWidenWithoutSign) {
  // The width is the low 16 bits and the height the next 16, both zero-extended. 0x80008000
  // therefore gives 32768 twice, where a signed 16-bit read would give -32768. In the last row
  // 0x021C is 540 and 0x0438 is 1080.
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
  // No bits are masked off before the comparison. 0xF101 differs from 0xF100 only in its low four
  // bits, and 0x1F100 and 0x10000F140 match a suppressed command in their low 16 and 32 bits, yet
  // all of them pass through.
  for (std::uint64_t other :
       {0xF101ull, 0xF10Full, 0xF141ull, 0xF060ull, 0xF120ull, 0ull, 0x1F100ull, 0x10000F140ull}) {
    EXPECT_FALSE(isSuppressedSystemCommand(other)) << "wParam 0x" << std::hex << other;
  }
}

TEST(MainWindowLogic, StylesOfTheFramedWindow) {
  // The expected styles are literal numbers, so a flag added to or dropped from either constant
  // fails here.
  EXPECT_EQ(0x300u, kMainWindowExStyle);
  EXPECT_EQ(0x06CA0000u, kMainWindowStyle);
}

TEST(MainWindowLogic, ResizableAddsTheSizingFrameAndTheMaximiseBox) {
  EXPECT_EQ(kMainWindowStyle, mainWindowStyle(false));
  // Neither added bit is already part of 0x06CA0000, so leaving out either one would fail this
  // check.
  EXPECT_EQ(0x06CA0000u | 0x00040000u | 0x00010000u, mainWindowStyle(true));
}

TEST(MainWindowLogic, ResizeReportedOnlyForAChangedVisibleSize) {
  constexpr std::uint64_t kRestored = 0, kMinimized = 1, kMaximized = 2;
  // Three things block a report: the minimised kind, an unchanged size, and 0 x 0. A difference of
  // one pixel in one direction is enough to report, and the last row shows that an unknown kind is
  // judged by its sizes like a restored window.
  const struct {
    std::uint64_t kind;
    ClientSize reported, now;
    bool expected;
  } cases[] = {
      {kRestored, {960, 540}, {800, 600}, true},
      {kRestored, {960, 540}, {960, 540}, false},
      {kMaximized, {960, 540}, {1920, 1050}, true},
      {kRestored, {960, 540}, {960, 541}, true},
      {kRestored, {960, 540}, {961, 540}, true},
      // A minimised window: neither its 0 x 0 nor any other size it may carry.
      {kMinimized, {960, 540}, {0, 0}, false},
      {kMinimized, {960, 540}, {100, 100}, false},
      // 0 x 0 is never reported; an empty client in one direction is.
      {kRestored, {960, 540}, {0, 0}, false},
      {kRestored, {960, 540}, {0, 300}, true},
      {kRestored, {960, 540}, {300, 0}, true},
      // Restored to the size reported last: nothing changed for the application.
      {kRestored, {960, 540}, {960, 540}, false},
      {0xFFFFFFFFull, {1, 1}, {65535, 65535}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, isReportedResize(c.kind, c.reported, c.now))
        << "kind " << c.kind << ", " << c.reported.width << " x " << c.reported.height << " to "
        << c.now.width << " x " << c.now.height;
  }
}

TEST(MainWindowLogic, MinimumTrackSizeRaisesTheSystemsOnlyWhereAsked) {
  constexpr std::int32_t kMax = 0x7FFFFFFF;
  // Each direction is worked out alone: a positive client minimum plus the frame replaces the
  // system's value if it is larger. 320 + 16 = 336 beats 136, but 50 + 16 = 66 does not.
  const TrackSize system{136, 39};
  const TrackSize frame{16, 39};
  const struct {
    std::int32_t minimumWidth, minimumHeight;
    TrackSize expected;
  } cases[] = {
      {0, 0, {136, 39}},
      {320, 240, {336, 279}},
      {320, 0, {336, 39}},
      {0, 240, {136, 279}},
      // Smaller than the system's own minimum: the system's stays.
      {50, 0, {136, 39}},
      // Negative means none.
      {-1, -1, {136, 39}},
      {-320, 240, {136, 279}},
      {-kMax - 1, -kMax - 1, {136, 39}},
      // The sum saturates instead of wrapping to a negative size.
      {kMax, kMax, {kMax, kMax}},
      {kMax - 10, 1, {kMax, 40}},
  };
  for (const auto& c : cases) {
    const TrackSize track = minimumTrackSize(system, c.minimumWidth, c.minimumHeight, frame);
    EXPECT_EQ(c.expected.width, track.width) << c.minimumWidth << " x " << c.minimumHeight;
    EXPECT_EQ(c.expected.height, track.height) << c.minimumWidth << " x " << c.minimumHeight;
  }
  // A frame reported negative adds nothing.
  EXPECT_EQ(320, minimumTrackSize({0, 0}, 320, 240, {-8, -8}).width);
  // One positive direction is enough; zero and negative values both count as no minimum.
  EXPECT_TRUE(hasMinimumClientSize(1, 0));
  EXPECT_TRUE(hasMinimumClientSize(0, 1));
  EXPECT_FALSE(hasMinimumClientSize(0, 0));
  EXPECT_FALSE(hasMinimumClientSize(-5, -1));
}

TEST(MainWindowLogic, ContentScaleIsDpiOver96) {
  // Exact comparison works because each of these quotients, such as 120 / 96 = 1.25, has an exact
  // float value.
  EXPECT_EQ(1.0f, contentScaleForDpi(96));
  EXPECT_EQ(1.25f, contentScaleForDpi(120));
  EXPECT_EQ(1.5f, contentScaleForDpi(144));
  EXPECT_EQ(2.0f, contentScaleForDpi(192));
  EXPECT_EQ(0.5f, contentScaleForDpi(48));
  // A DPI the platform could not tell.
  EXPECT_EQ(1.0f, contentScaleForDpi(0));
}

TEST(MainWindowLogic, DpiOfADpiChangedIsItsLowWord) {
  EXPECT_EQ(144u, dpiFromDpiChangedMessage(0x00900090u));
  EXPECT_EQ(192u, dpiFromDpiChangedMessage(0x00C000C0u));
  EXPECT_EQ(0xFFFFu, dpiFromDpiChangedMessage(0xFFFFFFFFFFFFFFFFull));
  // The high word holds 144 here, but it is no substitute for an empty low word: the result is 0,
  // which contentScaleForDpi turns into a scale of 1.
  EXPECT_EQ(0u, dpiFromDpiChangedMessage(0x00900000u));
}

TEST(MainWindowLogic, DpiChangeUsedByWhereItCameFrom) {
  const struct {
    bool posted;
    std::uint32_t sendFlags;
    DpiChangeUse expected;
  } cases[] = {
      // Sent within the thread, as the platform sends it.
      {false, 0, DpiChangeUse::kScaleAndRectangle},
      // Posted: ignored, whatever it says.
      {true, 0, DpiChangeUse::kIgnore},
      {true, 1, DpiChangeUse::kIgnore},
      // Sent from another thread: ISMEX_SEND, ISMEX_NOTIFY, ISMEX_CALLBACK, with ISMEX_REPLIED.
      {false, 1, DpiChangeUse::kScaleOnly},
      {false, 2, DpiChangeUse::kScaleOnly},
      {false, 4, DpiChangeUse::kScaleOnly},
      {false, 9, DpiChangeUse::kScaleOnly},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, dpiChangeUseFor(c.posted, c.sendFlags)) << c.posted << " " << c.sendFlags;
  }
}

TEST(MainWindowLogic, ScaleAfterDpiChangeFromThePlatformOrACheckedMessage) {
  const struct {
    std::uint32_t windowDpi;
    std::uint64_t wParam;
    float current, expected;
  } cases[] = {
      // The platform's answer wins over anything the message says.
      {144, 0xFFFF, 1.0f, 1.5f},
      {96, 0x00C000C0, 2.0f, 1.0f},
      {192, 0, 1.0f, 2.0f},
      // Without one, the message's DPI when both halves agree and it is a scale the platform has.
      {0, 0x00900090, 1.0f, 1.5f},
      {0, 0x00600060, 1.5f, 1.0f},
      {0, 0x01E001E0, 1.0f, 5.0f},
      {0, 0xFFFFFFFF00900090ull, 1.0f, 1.5f},
      {0, 0xFFFF, 1.25f, 1.25f},
      {0, 0xFFFFFFFF, 1.25f, 1.25f},
      {0, 0x01E101E1, 1.25f, 1.25f},
      {0, 0x005F005F, 1.25f, 1.25f},
      {0, 0, 1.25f, 1.25f},
      {0, 0x00600090, 1.25f, 1.25f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, contentScaleAfterDpiChange(c.windowDpi, c.wParam, c.current))
        << c.windowDpi << " " << std::hex << c.wParam;
  }
}

TEST(MainWindowLogic, OnlyF4GoesOnAsASystemKey) {
  EXPECT_TRUE(isForwardedSystemKey(0x73));
  for (std::uint64_t key : {0x12ull, 0x79ull, 0x72ull, 0x74ull, 0x0Dull, 0x173ull, 0ull}) {
    EXPECT_FALSE(isForwardedSystemKey(key)) << std::hex << key;
  }
}

TEST(MainWindowLogic, SuggestedRectangleBecomesOuterBounds) {
  EXPECT_FALSE(boundsFromSuggestedRectangle(nullptr).apply);
  // Right and bottom are edges, so the size is a difference: 1540 - 100 = 1440 and 910 - 50 = 860.
  // Negative edges are valid, as on a monitor left of the primary one. The widest case that still
  // applies is 0x7FFFFFFF.
  const struct {
    WindowRectangle rectangle;
    bool apply;
    std::int32_t left, top, width, height;
  } cases[] = {
      {{100, 50, 1540, 910}, true, 100, 50, 1440, 860},
      {{-1920, -10, -960, 530}, true, -1920, -10, 960, 540},
      // Empty or inverted: nothing to apply.
      {{100, 100, 100, 500}, false, 0, 0, 0, 0},
      {{100, 100, 500, 100}, false, 0, 0, 0, 0},
      {{500, 100, 100, 500}, false, 0, 0, 0, 0},
      // A width past 32 bits.
      {{-0x7FFFFFFF - 1, 0, 0x7FFFFFFF, 10}, false, 0, 0, 0, 0},
      {{0, 0, 0x7FFFFFFF, 1}, true, 0, 0, 0x7FFFFFFF, 1},
  };
  for (const auto& c : cases) {
    const WindowBounds bounds = boundsFromSuggestedRectangle(&c.rectangle);
    EXPECT_EQ(c.apply, bounds.apply) << c.rectangle.left << ", " << c.rectangle.right;
    // A rejected rectangle must leave all four values 0, so its own left and top, such as 100 and
    // 100, do not come through.
    EXPECT_EQ(c.left, bounds.left);
    EXPECT_EQ(c.top, bounds.top);
    EXPECT_EQ(c.width, bounds.width);
    EXPECT_EQ(c.height, bounds.height);
  }
}

}  // namespace
}  // namespace velmora
