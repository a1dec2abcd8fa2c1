// The game pads' platform side: loading XInput at run time, reading each due pad and setting the
// motors, around the decisions of GamepadInputLogic.cpp.
#include "input/GamepadInput.h"

#include <cstdlib>

#include "input/GamepadInputLogic.h"
#include "input/XInputEntryPoints.h"
#include "platform/PlatformCalls.h"
#include "platform/ProcAddressCast.h"

namespace velmora {

namespace {

void stopMotorsAtExit() {
  GamepadInput& pads = GamepadInput::instance();
  for (int pad = 0; pad < GamepadInput::kPadCount; ++pad) {
    if (pads.rumbling[pad]) {
      pads.setRumble(pad, 0.0f, 0.0f);
    }
  }
}

GamepadInput& createGamepads() {
  static GamepadInput gamepadInput;
  std::atexit(&stopMotorsAtExit);
  return gamepadInput;
}

void takeSnapshot(GamepadInput& pads) { pads.snapshot(); }

GamepadReading readingFrom(const XINPUT_GAMEPAD& pad) {
  GamepadReading reading;
  reading.buttons = pad.wButtons;
  reading.leftTrigger = pad.bLeftTrigger;
  reading.rightTrigger = pad.bRightTrigger;
  reading.leftX = pad.sThumbLX;
  reading.leftY = pad.sThumbLY;
  reading.rightX = pad.sThumbRX;
  reading.rightY = pad.sThumbRY;
  return reading;
}

}  // namespace

GamepadInput& GamepadInput::instance() {
  static GamepadInput& gamepadInput = createGamepads();
  return gamepadInput;
}

bool GamepadInput::loadLibrary() {
  if (library != Library::kNotTried) {
    return library == Library::kLoaded;
  }
  library = Library::kMissing;
  for (const char* name : kXInputLibraryNames) {
    HMODULE module = sys().LoadLibraryA(name);
    if (module == nullptr) {
      continue;
    }
    // Kept loaded for the life of the process, like the keyboard's and the mouse's libraries.
    const FARPROC getState = sys().GetProcAddress(module, kXInputGetStateName);
    if (getState == nullptr) {
      sys().FreeLibrary(module);
      continue;
    }
    getStateEntry = procAddressAs<EntryPoint>(getState);
    // Without this entry point the pads are read all the same; only the motors stay off.
    setStateEntry = procAddressAs<EntryPoint>(sys().GetProcAddress(module, kXInputSetStateName));
    library = Library::kLoaded;
    return true;
  }
  return false;
}

void GamepadInput::snapshot() {
  snapshotLeftOut = nullptr;
  if (!loadLibrary()) {
    return;
  }
  const auto getState = reinterpret_cast<XInputGetStateFunction>(getStateEntry);
  const std::uint32_t now = sys().GetTickCount();
  for (int pad = 0; pad < kPadCount; ++pad) {
    if (!pollDue(pad, now)) {
      recordUnasked(pad);
      continue;
    }
    XINPUT_STATE state = {};
    if (getState(static_cast<DWORD>(pad), &state) == ERROR_SUCCESS) {
      recordReading(pad, readingFrom(state.Gamepad), now);
    } else {
      recordAbsent(pad, now);
    }
  }
}

void GamepadInput::stepSnapshot() {
  // Loading XInput costs resident memory: only a program that reads a pad pays for it.
  if (library == Library::kNotTried) {
    snapshotLeftOut = &takeSnapshot;
    return;
  }
  snapshot();
}

bool GamepadInput::setRumble(int pad, float lowFrequency, float highFrequency) {
  if (!connected(pad) || setStateEntry == nullptr) {
    return false;
  }
  XINPUT_VIBRATION vibration = {};
  vibration.wLeftMotorSpeed = motorSpeed(lowFrequency);
  vibration.wRightMotorSpeed = motorSpeed(highFrequency);
  const auto setState = reinterpret_cast<XInputSetStateFunction>(setStateEntry);
  if (setState(static_cast<DWORD>(pad), &vibration) != ERROR_SUCCESS) {
    return false;
  }
  rumbling[pad] = vibration.wLeftMotorSpeed != 0 || vibration.wRightMotorSpeed != 0;
  return true;
}

}  // namespace velmora
