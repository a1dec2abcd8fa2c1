// The game pads' decisions: the radial dead zone and its clamping, the trigger threshold, motor
// speeds, which values are buttons, the polling schedule of absent pads, and the pressed test over
// the snapshots' button words (connection, disconnection and unasked pads included).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "input/GamepadInput.h"
#include "input/GamepadInputLogic.h"

namespace velmora {
namespace {

constexpr float kTolerance = 1e-6f;

TEST(GamepadDeadZone, RadialWithItsEdgeAtZeroAndFullDeflectionAtOne) {
  struct Case {
    std::int16_t x, y;
    std::int32_t deadZone;
    float wantX, wantY;
  };
  const Case cases[] = {
      {0, 0, 7849, 0, 0},
      {7849, 0, 7849, 0, 0},                       // on the edge: still inside
      {5550, 5550, 7849, 0, 0},                    // a diagonal inside (length 7849.0)
      {5551, 5551, 7849, 0.0000369f, 0.0000369f},  // just outside (length 7850.4)
      {-20308, 0, 7849, -0.5f, 0},                 // half way beyond the edge
      {0, 32767, 7849, 0, 1},
      {-32768, 0, 7849, -1, 0},  // clamped to a length of 1
      {-32768, -32768, 7849, -0.70710678f, -0.70710678f},
      {100, 0, 0, 100.0f / 32767, 0},   // no dead zone: linear from the centre
      {100, 0, -5, 100.0f / 32767, 0},  // a negative zone counts as none
      {32767, 0, 40000, 1, 0},          // a zone beyond the range: only full counts
      {32766, 0, 40000, 0, 0},
  };
  for (const Case& c : cases) {
    const GamepadStick stick = stickWithDeadZone(c.x, c.y, c.deadZone);
    EXPECT_NEAR(c.wantX, stick.x, 2e-6f) << c.x << "," << c.y << " zone " << c.deadZone;
    EXPECT_NEAR(c.wantY, stick.y, 2e-6f) << c.x << "," << c.y << " zone " << c.deadZone;
    EXPECT_LE(std::hypot(stick.x, stick.y), 1.0f + kTolerance);
  }
}

TEST(GamepadDeadZone, EveryRawValueGivesAFiniteStickWithinTheUnitCircle) {
  for (std::int32_t x = -32768; x <= 32767; x += 257) {
    for (std::int16_t y : {std::int16_t{-32768}, std::int16_t{-1}, std::int16_t{0},
                           std::int16_t{7849}, std::int16_t{32767}}) {
      const GamepadStick stick = stickWithDeadZone(static_cast<std::int16_t>(x), y, 7849);
      ASSERT_TRUE(std::isfinite(stick.x) && std::isfinite(stick.y)) << x << "," << y;
      ASSERT_LE(std::hypot(stick.x, stick.y), 1.0f + kTolerance) << x << "," << y;
    }
  }
}

TEST(GamepadTriggers, ZeroUpToTheThresholdThenLinearToOne) {
  struct Case {
    std::uint8_t value;
    std::int32_t threshold;
    float want;
  };
  const Case cases[] = {
      {0, 30, 0},
      {30, 30, 0},
      {31, 30, 1.0f / 225},
      {255, 30, 1},
      {128, 0, 128.0f / 255},
      {10, -4, 10.0f / 255},
      {255, 255, 1},
      {254, 1000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.want, triggerWithThreshold(c.value, c.threshold), kTolerance)
        << static_cast<int>(c.value) << " threshold " << c.threshold;
  }
}

TEST(GamepadMotors, SpeedsClampedAndNaNOff) {
  struct Case {
    float level;
    std::uint16_t want;
  };
  const Case cases[] = {
      {0.0f, 0},
      {1.0f, 65535},
      {0.5f, 32768},
      {-0.0f, 0},
      {-1.0f, 0},
      {2.0f, 65535},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 65535},
      {-std::numeric_limits<float>::infinity(), 0},
      {1e-9f, 0},
      {0.99999994f, 65535},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, motorSpeed(c.level)) << c.level;
  }
}

TEST(GamepadButtons, OnlySingleKnownBitsAreButtons) {
  for (std::uint32_t bit = 1; bit <= 0x8000; bit <<= 1) {
    const bool known = (bit & 0xF3FF) != 0;
    EXPECT_EQ(known, isGamepadButton(static_cast<GamepadButton>(bit))) << bit;
  }
  EXPECT_FALSE(isGamepadButton(static_cast<GamepadButton>(0)));
  EXPECT_FALSE(isGamepadButton(static_cast<GamepadButton>(0x1001)));
  EXPECT_FALSE(isGamepadButton(static_cast<GamepadButton>(0xFFFF)));
}

TEST(GamepadSchedule, AbsentPadsWaitASecondUnlessARecheckIsAsked) {
  using Presence = GamepadInput::Presence;
  struct Case {
    Presence presence;
    std::uint32_t askedAt, now;
    bool recheck;
    bool want;
  };
  const Case cases[] = {
      {Presence::kUnknown, 0, 0, false, true},
      {Presence::kConnected, 500, 500, false, true},
      {Presence::kAbsent, 500, 500, false, false},
      {Presence::kAbsent, 500, 1499, false, false},
      {Presence::kAbsent, 500, 1500, false, true},
      {Presence::kAbsent, 500, 500, true, true},
      {Presence::kAbsent, 0xFFFFFE00u, 0x000001E7u, false, false},  // 999 ms across the wrap
      {Presence::kAbsent, 0xFFFFFE00u, 0x000001E8u, false, true},   // 1000 ms across the wrap
      {Presence::kAbsent, 2000, 1000, false, true},  // the clock went back: more than a second
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, padPollDue(c.presence, c.askedAt, c.now, c.recheck, 1000))
        << static_cast<int>(c.presence) << " asked " << c.askedAt << " now " << c.now;
  }
}

GamepadReading readingWith(std::uint16_t buttons) {
  GamepadReading reading;
  reading.buttons = buttons;
  return reading;
}

TEST(GamepadPressed, LatchedForTheFirstStepOfAPressOnly) {
  GamepadInput pads;
  pads.recordReading(0, readingWith(0x1000), 0);  // A held when the pad connects
  EXPECT_TRUE(pads.buttonPressed(0, GamepadButton::kA));
  pads.recordReading(0, readingWith(0x1000), 16);
  EXPECT_TRUE(pads.buttonDown(0, GamepadButton::kA));
  EXPECT_FALSE(pads.buttonPressed(0, GamepadButton::kA));
  pads.recordReading(0, readingWith(0x0000), 32);
  pads.recordReading(0, readingWith(0x1000), 48);
  EXPECT_TRUE(pads.buttonPressed(0, GamepadButton::kA));

  // Gone and back within one step: the held button counts as a new press.
  pads.recordAbsent(0, 64);
  EXPECT_FALSE(pads.buttonDown(0, GamepadButton::kA));
  EXPECT_FALSE(pads.connected(0));
  pads.recordReading(0, readingWith(0x1000), 80);
  EXPECT_TRUE(pads.buttonPressed(0, GamepadButton::kA));

  // An unasked step keeps the buttons but ends the press.
  pads.recordUnasked(0);
  EXPECT_TRUE(pads.buttonDown(0, GamepadButton::kA));
  EXPECT_FALSE(pads.buttonPressed(0, GamepadButton::kA));

  // Bits that are no button are kept raw but never down.
  pads.recordReading(0, readingWith(0x0C00), 96);
  EXPECT_EQ(0x0C00, pads.state(0).raw.buttons);
  EXPECT_EQ(0, pads.state(0).buttons);
}

TEST(GamepadPressed, BadPadNumbersChangeNothingAndReadDisconnected) {
  GamepadInput pads;
  for (int pad : {-1, 4, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    pads.recordReading(pad, readingWith(0xFFFF), 0);
    pads.recordAbsent(pad, 0);
    pads.recordUnasked(pad);
    EXPECT_FALSE(pads.pollDue(pad, 0));
    EXPECT_FALSE(pads.connected(pad));
    EXPECT_FALSE(pads.buttonDown(pad, GamepadButton::kA));
  }
  for (int pad = 0; pad < GamepadInput::kPadCount; ++pad) {
    EXPECT_FALSE(pads.connected(pad));
    EXPECT_TRUE(pads.pollDue(pad, 0)) << "never asked";
  }
}

TEST(GamepadSchedule, ADeviceChangeAsksOnlyTheAbsentPadsOnce) {
  GamepadInput pads;
  pads.recordReading(0, readingWith(0), 100);
  pads.recordAbsent(1, 100);
  EXPECT_FALSE(pads.pollDue(1, 200));
  pads.devicesChanged();
  EXPECT_TRUE(pads.pollDue(1, 200));
  EXPECT_TRUE(pads.pollDue(0, 200));
  EXPECT_FALSE(pads.recheckRequested[0]);
  pads.recordAbsent(1, 200);
  EXPECT_FALSE(pads.pollDue(1, 300)) << "the request is used up";
}

TEST(GamepadDeadZone, TheSettingsOfThePadsApply) {
  GamepadInput pads;
  GamepadReading reading;
  reading.leftX = 8000;
  reading.rightX = 8000;
  reading.leftTrigger = 20;
  pads.recordReading(0, reading, 0);
  EXPECT_GT(pads.state(0).leftStick.x, 0.0f);
  EXPECT_EQ(0.0f, pads.state(0).rightStick.x);
  EXPECT_EQ(0.0f, pads.state(0).leftTrigger);
  pads.leftStickDeadZone = 9000;
  pads.rightStickDeadZone = 0;
  pads.triggerThreshold = 0;
  pads.recordReading(0, reading, 16);
  EXPECT_EQ(0.0f, pads.state(0).leftStick.x);
  EXPECT_NEAR(8000.0f / 32767, pads.state(0).rightStick.x, kTolerance);
  EXPECT_NEAR(20.0f / 255, pads.state(0).leftTrigger, kTolerance);
}

}  // namespace
}  // namespace velmora
