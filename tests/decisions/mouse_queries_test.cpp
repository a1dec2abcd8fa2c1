// The mouse's button queries over the snapshot buffers, and its settings: clamping, what is kept,
// and a cursor-visibility change that waits for release while the mouse is acquired.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

#include "input/MouseInput.h"
#include "support/TestAccess.h"

namespace velmora {
namespace {

constexpr MouseButton kButtons[] = {MouseButton::kLeft, MouseButton::kRight, MouseButton::kMiddle};

// One update step: exchange the buffers, then fill the current one as the snapshot would.
void step(MouseInput& mouse, bool left, bool right, bool middle) {
  TestAccess::exchangeButtonBuffers(mouse);
  mouse.currentButtons[0] = left ? 1 : 0;
  mouse.currentButtons[1] = right ? 1 : 0;
  mouse.currentButtons[2] = middle ? 1 : 0;
}

void stepWithOnly(MouseInput& mouse, MouseButton button, bool down) {
  const int index = static_cast<int>(button);
  step(mouse, down && index == 0, down && index == 1, down && index == 2);
}

// Stands in for a window handle: the logic only compares it with null.
HWND__* someWindow() {
  static int window;
  return reinterpret_cast<HWND__*>(&window);
}

TEST(MouseButtons, NothingIsDownOrPressedBeforeTheFirstSnapshot) {
  MouseInput mouse;
  for (MouseButton button : kButtons) {
    EXPECT_FALSE(mouse.buttonDown(button));
    EXPECT_FALSE(mouse.buttonPressed(button));
  }
}

TEST(MouseButtons, EachButtonDownPressedHeldReleased) {
  struct Case {
    const char* name;
    bool previous;
    bool current;
    bool down;
    bool pressed;
  };
  const Case cases[] = {{"up", false, false, false, false},
                        {"pressed", false, true, true, true},
                        {"held", true, true, true, false},
                        {"released", true, false, false, false}};
  for (MouseButton button : kButtons) {
    for (const Case& c : cases) {
      for (int exchanges = 0; exchanges < 2; ++exchanges) {
        // Either buffer can be the current one: the queries follow the exchange.
        MouseInput mouse;
        if (exchanges == 1) step(mouse, false, false, false);
        stepWithOnly(mouse, button, c.previous);
        stepWithOnly(mouse, button, c.current);
        const int index = static_cast<int>(button);
        SCOPED_TRACE(testing::Message() << "button " << index << ", " << c.name);
        EXPECT_EQ(c.down, mouse.buttonDown(button));
        EXPECT_EQ(c.pressed, mouse.buttonPressed(button));
        for (MouseButton other : kButtons) {
          if (other != button) {
            EXPECT_FALSE(mouse.buttonDown(other));
            EXPECT_FALSE(mouse.buttonPressed(other));
          }
        }
      }
    }
  }
}

TEST(MouseButtons, ButtonsAreIndependent) {
  MouseInput mouse;
  step(mouse, true, false, true);
  step(mouse, true, true, false);
  EXPECT_TRUE(mouse.buttonDown(MouseButton::kLeft));
  EXPECT_FALSE(mouse.buttonPressed(MouseButton::kLeft));
  EXPECT_TRUE(mouse.buttonDown(MouseButton::kRight));
  EXPECT_TRUE(mouse.buttonPressed(MouseButton::kRight));
  EXPECT_FALSE(mouse.buttonDown(MouseButton::kMiddle));
  EXPECT_FALSE(mouse.buttonPressed(MouseButton::kMiddle));
}

TEST(MouseButtons, ValueOutsideTheEnumReadsAsUp) {
  MouseInput mouse;
  std::memset(mouse.buttonBuffer1, 1, sizeof mouse.buttonBuffer1);
  std::memset(mouse.buttonBuffer2, 0, sizeof mouse.buttonBuffer2);
  // Past the current buffer's three bytes lies memory that must not be read as a button.
  for (int value : {3, 4, 255}) {
    const auto button = static_cast<MouseButton>(value);
    EXPECT_FALSE(mouse.buttonDown(button)) << value;
    EXPECT_FALSE(mouse.buttonPressed(button)) << value;
  }
}

TEST(MouseSettings, DefaultsAreTheNewMouseValues) {
  const MouseSettings defaults;
  const MouseInput mouse;
  const MouseSettings read = mouse.settings();
  EXPECT_EQ(mouse.cursorVisible, defaults.cursorVisible);
  EXPECT_EQ(mouse.filteringEnabled, defaults.filteringEnabled);
  EXPECT_EQ(mouse.historySize, defaults.historySize);
  EXPECT_EQ(mouse.weightModifier, defaults.weightModifier);
  EXPECT_TRUE(read.cursorVisible);
  EXPECT_TRUE(read.filteringEnabled);
  EXPECT_EQ(10, read.historySize);
  EXPECT_EQ(0.2f, read.weightModifier);
}

TEST(MouseSettings, HistorySizeIsClampedToTheStoredPairs) {
  struct Case {
    std::int32_t requested;
    std::int32_t kept;
  };
  const Case cases[] = {{0, 1},  {1, 1}, {10, 10},     {11, 10},
                        {-5, 1}, {4, 4}, {INT_MIN, 1}, {INT_MAX, 10}};
  for (const Case& c : cases) {
    MouseInput mouse;
    MouseSettings settings;
    settings.historySize = c.requested;
    mouse.configure(settings);
    EXPECT_EQ(c.kept, mouse.historySize) << c.requested;
    EXPECT_EQ(c.kept, mouse.settings().historySize) << c.requested;
  }
}

TEST(MouseSettings, WeightModifierIsKeptWithinZeroToOne) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float requested;
    float kept;
  };
  const Case cases[] = {
      {0.2f, 0.2f},
      {0.0f, 0.0f},
      {1.0f, 1.0f},
      {0.5f, 0.5f},
      {1e-30f, 1e-30f},
      {0.99999994f, 0.99999994f},
      {3.0f, 1.0f},
      {-0.5f, 0.0f},
      {-1.0f, 0.0f},
      {1e30f, 1.0f},
      {-1e30f, 0.0f},
      {kInfinity, 1.0f},
      {-kInfinity, 0.0f},
      // A NaN lies nowhere in the range: the default.
      {std::numeric_limits<float>::quiet_NaN(), 0.2f},
  };
  for (const Case& c : cases) {
    MouseInput mouse;
    MouseSettings settings;
    settings.weightModifier = c.requested;
    mouse.configure(settings);
    EXPECT_EQ(c.kept, mouse.weightModifier) << c.requested;
    EXPECT_EQ(c.kept, mouse.settings().weightModifier) << c.requested;
  }
}

TEST(MouseSettings, ReleasedMouseTakesEverySettingAtOnce) {
  MouseInput mouse;
  MouseSettings settings;
  settings.cursorVisible = false;
  settings.filteringEnabled = false;
  settings.historySize = 3;
  settings.weightModifier = 0.5f;
  mouse.configure(settings);
  EXPECT_FALSE(mouse.cursorVisible);
  EXPECT_FALSE(mouse.filteringEnabled);
  EXPECT_EQ(3, mouse.historySize);
  EXPECT_EQ(0.5f, mouse.weightModifier);
  EXPECT_FALSE(TestAccess::hasPendingCursorVisible(mouse));

  // Filtering off: the raw motion comes through unchanged.
  TestAccess::applyRawMotion(mouse, 7, -4);
  EXPECT_EQ(7.0f, mouse.deltaX);
  EXPECT_EQ(-4.0f, mouse.deltaY);

  mouse.configure(MouseSettings{});
  EXPECT_TRUE(mouse.cursorVisible);
  EXPECT_TRUE(mouse.filteringEnabled);
  EXPECT_EQ(10, mouse.historySize);
  EXPECT_EQ(0.2f, mouse.weightModifier);
}

TEST(MouseSettings, ConfiguredFilterActsFromTheNextMotionAndResetsNothing) {
  MouseInput mouse;
  TestAccess::applyRawMotion(mouse, 5, 0);
  TestAccess::applyRawMotion(mouse, 5, 0);
  TestAccess::exchangeButtonBuffers(mouse);
  mouse.currentButtons[1] = 1;
  float history[MouseInput::kHistoryLength][2];
  std::memcpy(history, mouse.motionHistory, sizeof history);
  const float deltaX = mouse.deltaX;
  // The filter's latest result, in the slot the smoothing wrote last.
  const float lastFiltered = mouse.smoothingBufferX[mouse.smoothingIndex == 0 ? 1 : 0];

  MouseSettings settings;
  settings.historySize = 1;
  mouse.configure(settings);
  EXPECT_EQ(0, std::memcmp(history, mouse.motionHistory, sizeof history));
  EXPECT_EQ(deltaX, mouse.deltaX);
  EXPECT_TRUE(mouse.buttonDown(MouseButton::kRight));

  // One sample in the filter: it passes unchanged, and the smoothing averages it with the filter's
  // previous result.
  TestAccess::applyRawMotion(mouse, 9, 0);
  EXPECT_FLOAT_EQ((9.0f + lastFiltered) * 0.5f, mouse.deltaX);
}

TEST(MouseSettings, CursorVisibilityChangedWhileAcquiredWaitsForRelease) {
  struct Case {
    bool visibleAtAcquire;
    bool requested;
  };
  const Case cases[] = {{false, true}, {true, false}, {true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "acquired with " << c.visibleAtAcquire << ", asked for " << c.requested);
    MouseInput mouse;
    mouse.cursorVisible = c.visibleAtAcquire;
    mouse.targetWindow = someWindow();

    MouseSettings settings;
    settings.cursorVisible = c.requested;
    settings.historySize = 2;
    mouse.configure(settings);
    // The release of this acquisition must see the value its acquire used.
    EXPECT_EQ(c.visibleAtAcquire, mouse.cursorVisible);
    EXPECT_EQ(c.requested, mouse.settings().cursorVisible);
    EXPECT_EQ(2, mouse.historySize);  // the others act at once

    mouse.targetWindow = nullptr;  // as release() leaves it, before its last step
    TestAccess::applyDeferredSettings(mouse);
    EXPECT_EQ(c.requested, mouse.cursorVisible);
    EXPECT_EQ(c.requested, mouse.settings().cursorVisible);
    EXPECT_FALSE(TestAccess::hasPendingCursorVisible(mouse));

    // Nothing left to apply: a direct write afterwards is not undone by the next release.
    mouse.cursorVisible = !c.requested;
    TestAccess::applyDeferredSettings(mouse);
    EXPECT_EQ(!c.requested, mouse.cursorVisible);
  }
}

TEST(MouseSettings, FlippingBackWhileAcquiredCancelsTheChange) {
  MouseInput mouse;
  mouse.cursorVisible = false;
  mouse.targetWindow = someWindow();
  MouseSettings settings;
  settings.cursorVisible = true;
  mouse.configure(settings);
  settings.cursorVisible = false;
  mouse.configure(settings);
  EXPECT_FALSE(mouse.settings().cursorVisible);
  mouse.targetWindow = nullptr;
  TestAccess::applyDeferredSettings(mouse);
  EXPECT_FALSE(mouse.cursorVisible);
}

}  // namespace
}  // namespace velmora
