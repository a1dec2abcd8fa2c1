// The game pads' exit action, in a process of its own: motors set running are stopped when the
// process ends, and pads that were never set running are not touched. The check runs after that
// action, so it judges the exit code.
//
// This program must not name the program-wide references: the pads have to come into being inside
// the test, after the check below is registered, so that their exit action runs before the check.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "input/GamepadInput.h"
#include "support/ScriptedGamepads.h"

namespace velmora {
namespace {

bool testFinished = false;
// Kept to the end of the process: the exit action calls into it.
ScriptedGamepads* scripted = nullptr;
int vibrationsAtTestEnd[XUSER_MAX_COUNT] = {};

// Runs at exit after the pads' exit action; ends the process with 1 if a motor was left running.
void verifyMotorsStoppedAtExit() {
  if (!testFinished) {
    return;  // the test failed before its end and says so itself
  }
  const ScriptedPad& running = scripted->pads[0];
  const bool stopped = running.vibrations == vibrationsAtTestEnd[0] + 1 &&
                       running.vibration.wLeftMotorSpeed == 0 &&
                       running.vibration.wRightMotorSpeed == 0;
  const bool othersUntouched = scripted->pads[1].vibrations == vibrationsAtTestEnd[1];
  if (!stopped || !othersUntouched) {
    std::fprintf(stderr, "motors at exit: pad 0 %d calls after the test, speeds %u %u; pad 1 %d\n",
                 running.vibrations - vibrationsAtTestEnd[0], running.vibration.wLeftMotorSpeed,
                 running.vibration.wRightMotorSpeed,
                 scripted->pads[1].vibrations - vibrationsAtTestEnd[1]);
    std::fflush(stderr);
    std::_Exit(1);
  }
  std::printf("motors stopped at exit\n");
  std::fflush(stdout);
}

TEST(GamepadExit, MotorsSetRunningAreStoppedAtExit) {
  ASSERT_EQ(0, std::atexit(&verifyMotorsStoppedAtExit));
  scripted = new ScriptedGamepads();
  scripted->pads[0].connected = true;
  scripted->pads[1].connected = true;

  GamepadInput& pads = GamepadInput::instance();  // first use: its exit action is registered now
  pads.snapshot();
  ASSERT_TRUE(pads.setRumble(0, 0.75f, 0.5f));
  // Set running and stopped again: nothing left to stop.
  ASSERT_TRUE(pads.setRumble(1, 1.0f, 1.0f));
  ASSERT_TRUE(pads.setRumble(1, 0.0f, 0.0f));
  EXPECT_NE(0, scripted->pads[0].vibration.wLeftMotorSpeed);
  for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad) {
    vibrationsAtTestEnd[pad] = scripted->pads[pad].vibrations;
  }
  testFinished = true;  // pad 0 still rumbling: the exit action must stop it
}

}  // namespace
}  // namespace velmora
