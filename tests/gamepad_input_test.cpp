// Game pads scripted through the table of platform calls: a pad that connects, presses and
// releases buttons, moves its sticks and triggers through the dead zones and disconnects; the
// schedule that leaves absent pads unasked; the order in which the XInput libraries are tried and
// a system without them; the motors; and the pads seen by a running application, a device change
// announced to its window included.
#include <gtest/gtest.h>

#include <windows.h>

#include <xinput.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/GamepadInput.h"
#include "support/ScriptedGamepads.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

constexpr float kTolerance = 1e-5f;

TEST(GamepadInput, APadConnectsPressesReleasesAndDisconnects) {
  ScriptedGamepads scripted;
  scripted.pads[0].connected = true;
  scripted.pads[0].gamepad.wButtons = XINPUT_GAMEPAD_A;
  GamepadInput pads;
  EXPECT_FALSE(pads.connected(0));
  EXPECT_FALSE(pads.available());

  pads.snapshot();
  EXPECT_TRUE(pads.available());
  EXPECT_TRUE(pads.connected(0));
  EXPECT_TRUE(pads.buttonDown(0, GamepadButton::kA));
  EXPECT_TRUE(pads.buttonPressed(0, GamepadButton::kA));
  EXPECT_FALSE(pads.buttonDown(0, GamepadButton::kB));
  for (int pad = 1; pad < GamepadInput::kPadCount; ++pad) {
    EXPECT_FALSE(pads.connected(pad)) << pad;
  }

  // Held: down in the next step, no longer pressed; a second button joins.
  scripted.pads[0].gamepad.wButtons = XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_LEFT;
  pads.snapshot();
  EXPECT_TRUE(pads.buttonDown(0, GamepadButton::kA));
  EXPECT_FALSE(pads.buttonPressed(0, GamepadButton::kA));
  EXPECT_TRUE(pads.buttonPressed(0, GamepadButton::kDpadLeft));

  scripted.pads[0].gamepad.wButtons = 0;
  pads.snapshot();
  EXPECT_FALSE(pads.buttonDown(0, GamepadButton::kA));
  EXPECT_FALSE(pads.buttonPressed(0, GamepadButton::kA));

  // The undocumented guide bit and values that are no single button read as up.
  scripted.pads[0].gamepad.wButtons = 0x0400 | XINPUT_GAMEPAD_X;
  pads.snapshot();
  EXPECT_FALSE(pads.buttonDown(0, static_cast<GamepadButton>(0x0400)));
  EXPECT_FALSE(pads.buttonDown(0, static_cast<GamepadButton>(0)));
  EXPECT_FALSE(pads.buttonDown(0, static_cast<GamepadButton>(XINPUT_GAMEPAD_X | 0x0001)));
  EXPECT_TRUE(pads.buttonDown(0, GamepadButton::kX));
  EXPECT_EQ(0x0400 | XINPUT_GAMEPAD_X, pads.state(0).raw.buttons);

  scripted.pads[0].connected = false;
  pads.snapshot();
  EXPECT_FALSE(pads.connected(0));
  EXPECT_FALSE(pads.buttonDown(0, GamepadButton::kX));
  EXPECT_EQ(0, pads.state(0).raw.buttons);

  // Back after the recheck time, with a button held: pressed in its first step.
  scripted.pads[0].connected = true;
  scripted.pads[0].gamepad.wButtons = XINPUT_GAMEPAD_X;
  scripted.now += GamepadInput::kAbsentRecheckMilliseconds;
  pads.snapshot();
  EXPECT_TRUE(pads.connected(0));
  EXPECT_TRUE(pads.buttonPressed(0, GamepadButton::kX));
}

TEST(GamepadInput, PadNumbersOutsideZeroToThreeReadAsDisconnected) {
  ScriptedGamepads scripted;
  for (ScriptedPad& pad : scripted.pads) {
    pad.connected = true;
    pad.gamepad.wButtons = XINPUT_GAMEPAD_A;
  }
  GamepadInput pads;
  pads.snapshot();
  for (int pad : {-1, 4, 5, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    EXPECT_FALSE(pads.connected(pad)) << pad;
    EXPECT_FALSE(pads.buttonDown(pad, GamepadButton::kA)) << pad;
    EXPECT_FALSE(pads.buttonPressed(pad, GamepadButton::kA)) << pad;
    EXPECT_FALSE(pads.state(pad).connected) << pad;
    EXPECT_FALSE(pads.setRumble(pad, 1.0f, 1.0f)) << pad;
  }
  EXPECT_TRUE(pads.connected(3));
}

TEST(GamepadInput, SticksAndTriggersPassTheStandardDeadZones) {
  struct Case {
    SHORT leftX, leftY, rightX, rightY;
    BYTE leftTrigger, rightTrigger;
    float wantLeftX, wantLeftY, wantRightX, wantRightY, wantLeftTrigger, wantRightTrigger;
  };
  const Case cases[] = {
      // At rest, and inside both dead zones.
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {7849, 0, 0, -8689, 30, 30, 0, 0, 0, 0, 0, 0},
      // Between the two dead zones: the left stick moves, the right one does not.
      {8269, 0, 8269, 0, 0, 0, 420.0f / (32767 - 7849), 0, 0, 0, 0, 0},
      // Full deflection, and the most negative raw value clamped to a length of 1.
      {32767, 0, 0, -32768, 255, 255, 1, 0, 0, -1, 1, 1},
      // A diagonal keeps its direction; its length is clamped to 1.
      {32767, 32767, -32767, 32767, 0, 0, 0.70710678f, 0.70710678f, -0.70710678f, 0.70710678f, 0,
       0},
      // A trigger just beyond the threshold, and half way.
      {0, 0, 0, 0, 31, 143, 0, 0, 0, 0, 1.0f / 225, 113.0f / 225},
  };
  ScriptedGamepads scripted;
  scripted.pads[2].connected = true;
  GamepadInput pads;
  for (const Case& c : cases) {
    XINPUT_GAMEPAD& gamepad = scripted.pads[2].gamepad;
    gamepad.sThumbLX = c.leftX;
    gamepad.sThumbLY = c.leftY;
    gamepad.sThumbRX = c.rightX;
    gamepad.sThumbRY = c.rightY;
    gamepad.bLeftTrigger = c.leftTrigger;
    gamepad.bRightTrigger = c.rightTrigger;
    pads.snapshot();
    const GamepadState& state = pads.state(2);
    SCOPED_TRACE(std::to_string(c.leftX) + "," + std::to_string(c.leftY) + " " +
                 std::to_string(c.rightX) + "," + std::to_string(c.rightY));
    EXPECT_NEAR(c.wantLeftX, state.leftStick.x, kTolerance);
    EXPECT_NEAR(c.wantLeftY, state.leftStick.y, kTolerance);
    EXPECT_NEAR(c.wantRightX, state.rightStick.x, kTolerance);
    EXPECT_NEAR(c.wantRightY, state.rightStick.y, kTolerance);
    EXPECT_NEAR(c.wantLeftTrigger, state.leftTrigger, kTolerance);
    EXPECT_NEAR(c.wantRightTrigger, state.rightTrigger, kTolerance);
    EXPECT_EQ(c.leftX, state.raw.leftX);
    EXPECT_EQ(c.rightY, state.raw.rightY);
    EXPECT_EQ(c.rightTrigger, state.raw.rightTrigger);
  }
}

TEST(GamepadInput, AbsentPadsAreAskedOncePerSecondOrAfterADeviceChange) {
  ScriptedGamepads scripted;
  scripted.pads[0].connected = true;
  GamepadInput pads;
  pads.snapshot();
  for (const ScriptedPad& pad : scripted.pads) {
    EXPECT_EQ(1, pad.asked) << "every pad is asked at the first snapshot";
  }

  // Steps within the second: the connected pad is asked at each, the absent ones at none.
  for (DWORD later : {0u, 16u, 500u, 999u}) {
    scripted.now = 1000 + later;
    pads.snapshot();
  }
  EXPECT_EQ(5, scripted.pads[0].asked);
  for (int pad = 1; pad < GamepadInput::kPadCount; ++pad) {
    EXPECT_EQ(1, scripted.pads[pad].asked) << pad;
  }

  // A second after they were found absent, each is asked once more.
  scripted.now = 2000;
  pads.snapshot();
  pads.snapshot();
  for (int pad = 1; pad < GamepadInput::kPadCount; ++pad) {
    EXPECT_EQ(2, scripted.pads[pad].asked) << pad;
  }

  // A device change has them asked at the next snapshot, once, whatever the time.
  scripted.pads[3].connected = true;
  pads.devicesChanged();
  pads.snapshot();
  pads.snapshot();
  EXPECT_EQ(3, scripted.pads[1].asked);
  EXPECT_EQ(3, scripted.pads[2].asked);
  EXPECT_TRUE(pads.connected(3));
  EXPECT_EQ(4, scripted.pads[3].asked);  // connected now: asked at every snapshot

  // The tick count wraps after 49 days; the second is measured across the wrap.
  scripted.now = 0xFFFFFF00u;
  pads.devicesChanged();
  pads.snapshot();
  const int askedBeforeWrap = scripted.pads[1].asked;
  scripted.now = 0xFFFFFF00u + 999;
  pads.snapshot();
  EXPECT_EQ(askedBeforeWrap, scripted.pads[1].asked);
  scripted.now = 0xFFFFFF00u + 1000;
  pads.snapshot();
  EXPECT_EQ(askedBeforeWrap + 1, scripted.pads[1].asked);
}

TEST(GamepadInput, TriesXInputOnePointFourThenNinePointOneAndLivesWithout) {
  {
    ScriptedGamepads scripted;
    scripted.missingLibraries = {"xinput1_4.dll"};
    scripted.pads[1].connected = true;
    GamepadInput pads;
    pads.snapshot();
    EXPECT_EQ((std::vector<std::string>{"xinput1_4.dll", "xinput9_1_0.dll"}),
              scripted.loadRequests);
    EXPECT_TRUE(pads.available());
    EXPECT_TRUE(pads.connected(1));
  }
  {
    ScriptedGamepads scripted;
    scripted.missingLibraries = {"xinput1_4.dll", "xinput9_1_0.dll"};
    scripted.pads[1].connected = true;
    GamepadInput pads;
    pads.snapshot();
    scripted.now += 10 * GamepadInput::kAbsentRecheckMilliseconds;
    pads.devicesChanged();
    pads.snapshot();
    EXPECT_FALSE(pads.available());
    EXPECT_FALSE(pads.connected(1));
    EXPECT_EQ(0, scripted.pads[1].asked);
    EXPECT_FALSE(pads.setRumble(1, 1.0f, 1.0f));
    // Looked for once: a library does not appear while the program runs.
    EXPECT_EQ(2u, scripted.loadRequests.size());
  }
  {
    // A library without the state entry point is given back and the next one tried.
    ScriptedGamepads scripted;
    scripted.offersGetState = false;
    GamepadInput pads;
    pads.snapshot();
    EXPECT_EQ(2u, scripted.loadRequests.size());
    EXPECT_EQ((std::vector<HMODULE>{ScriptedGamepads::module(), ScriptedGamepads::module()}),
              scripted.freed);
    EXPECT_FALSE(pads.available());
  }
}

TEST(GamepadInput, RumbleSetsBothMotorsOfAConnectedPad) {
  ScriptedGamepads scripted;
  scripted.pads[0].connected = true;
  GamepadInput pads;
  EXPECT_FALSE(pads.setRumble(0, 1.0f, 1.0f)) << "not known to be connected before a snapshot";
  pads.snapshot();

  struct Case {
    float low, high;
    WORD wantLeft, wantRight;
  };
  const Case cases[] = {
      {0.5f, 1.0f, 32768, 65535},
      {0.0f, 0.25f, 0, 16384},
      {-3.0f, 7.0f, 0, 65535},
      {std::nanf(""), std::numeric_limits<float>::infinity(), 0, 65535},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(pads.setRumble(0, c.low, c.high));
    EXPECT_EQ(c.wantLeft, scripted.pads[0].vibration.wLeftMotorSpeed) << c.low;
    EXPECT_EQ(c.wantRight, scripted.pads[0].vibration.wRightMotorSpeed) << c.high;
  }

  // An absent pad is not asked.
  EXPECT_FALSE(pads.setRumble(1, 1.0f, 1.0f));
  EXPECT_EQ(0, scripted.pads[1].vibrations);
  // A pad that went away since the snapshot refuses.
  scripted.pads[0].connected = false;
  EXPECT_FALSE(pads.setRumble(0, 1.0f, 1.0f));

  // A library without the motor entry point reads pads all the same.
  ScriptedGamepads withoutMotors;
  withoutMotors.offersSetState = false;
  withoutMotors.pads[0].connected = true;
  GamepadInput padsWithoutMotors;
  padsWithoutMotors.snapshot();
  EXPECT_TRUE(padsWithoutMotors.connected(0));
  EXPECT_FALSE(padsWithoutMotors.setRumble(0, 1.0f, 1.0f));
}

TEST(GamepadInput, ARunningApplicationSeesPadsBeforeEachStepAndAfterADeviceChange) {
  ScriptedGamepads scripted;
  scripted.pads[0].connected = true;
  scripted.pads[0].gamepad.wButtons = XINPUT_GAMEPAD_START;
  scripted.pads[0].gamepad.sThumbLY = 32767;
  EXPECT_EQ(&GamepadInput::instance(), &gamepads);

  struct Step {
    bool startPressed = false;
    float leftY = 0.0f;
    bool secondConnected = false;
  };
  std::vector<Step> steps;
  TestApplication app;
  app.atUpdate = [&](TestApplication& a) {
    Step step;
    step.startPressed = gamepads.buttonPressed(0, GamepadButton::kStart);
    step.leftY = gamepads.state(0).leftStick.y;
    step.secondConnected = gamepads.connected(1);
    steps.push_back(step);
    // The tick count stands still: only the device change can have pad 1 asked again.
    if (steps.size() == 3) {
      scripted.pads[1].connected = true;
      ::SendMessageA(a.window, WM_DEVICECHANGE, 0x0007 /* DBT_DEVNODES_CHANGED */, 0);
    } else if (steps.size() == 5) {
      ::PostMessageA(a.window, WM_CLOSE, 0, 0);
    }
  };
  EXPECT_EQ(0, app.run());
  ASSERT_GE(steps.size(), 5u);
  EXPECT_TRUE(steps[0].startPressed);
  EXPECT_FALSE(steps[1].startPressed);
  EXPECT_NEAR(1.0f, steps[0].leftY, kTolerance);
  EXPECT_FALSE(steps[2].secondConnected);
  EXPECT_TRUE(steps[3].secondConnected);
  EXPECT_TRUE(app.sawMessage(WM_DEVICECHANGE)) << "the application still sees the message";
}

// The process's pads as if no program had read one yet (an earlier test of this program may have).
void forgetEveryRead(GamepadInput& pads) {
  for (int pad = 0; pad < GamepadInput::kPadCount; ++pad) {
    pads.pads[pad] = GamepadState();
    pads.presence[pad] = GamepadInput::Presence::kUnknown;
    pads.askedAt[pad] = 0;
    pads.recheckRequested[pad] = false;
  }
  pads.library = GamepadInput::Library::kNotTried;
  pads.getStateEntry = nullptr;
  pads.setStateEntry = nullptr;
  pads.snapshotLeftOut = nullptr;
}

// XInput costs a program that never reads a pad nothing: no library loaded, no pad asked. The
// first read loads it and sees the pads as a snapshot at that step would have.
TEST(GamepadInput, TheLibraryIsLoadedAtTheFirstReadOfAPad) {
  ScriptedGamepads scripted;
  scripted.pads[0].connected = true;
  scripted.pads[0].gamepad.wButtons = XINPUT_GAMEPAD_START;
  forgetEveryRead(gamepads);
  {
    TestApplication neverReads;
    neverReads.closeAfterUpdates = 5;
    EXPECT_EQ(0, neverReads.run());
  }
  EXPECT_TRUE(scripted.loadRequests.empty());
  EXPECT_EQ(0, scripted.pads[0].asked);

  struct Step {
    std::size_t loadsBefore = 0;
    bool startPressed = false;
    bool connected = false;
    std::size_t loadsAfter = 0;
  };
  std::vector<Step> steps;
  TestApplication readsFromTheThirdStep;
  readsFromTheThirdStep.atUpdate = [&](TestApplication& a) {
    Step step;
    step.loadsBefore = scripted.loadRequests.size();
    if (a.updateSteps.size() >= 3) {
      step.startPressed = gamepads.buttonPressed(0, GamepadButton::kStart);
      step.connected = gamepads.connected(0);
    }
    step.loadsAfter = scripted.loadRequests.size();
    steps.push_back(step);
    if (steps.size() == 5) {
      ::PostMessageA(a.window, WM_CLOSE, 0, 0);
    }
  };
  EXPECT_EQ(0, readsFromTheThirdStep.run());
  ASSERT_GE(steps.size(), 5u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(0u, steps[i].loadsBefore) << "step " << i + 1;
  }
  EXPECT_EQ(1u, steps[2].loadsAfter);
  EXPECT_EQ((std::vector<std::string>{"xinput1_4.dll"}), scripted.loadRequests);
  // The first read sees the pad and its held button as pressed; the next step's snapshot keeps it.
  EXPECT_TRUE(steps[2].connected);
  EXPECT_TRUE(steps[2].startPressed);
  EXPECT_TRUE(steps[3].connected);
  EXPECT_FALSE(steps[3].startPressed);
  // Asked at every step from the first read on.
  EXPECT_EQ(static_cast<int>(steps.size()) - 2, scripted.pads[0].asked);
}

}  // namespace
}  // namespace velmora
