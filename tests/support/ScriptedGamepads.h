// Game pads scripted through the table of platform calls: LoadLibraryA hands out a stand-in for
// the XInput libraries, GetProcAddress its two entry points, which answer from `pads` and count
// what they were asked; GetTickCount reads `now`. Every other library and lookup stays real. One
// at a time, for the life of the object.
//
//   ScriptedGamepads scripted;
//   scripted.pads[0].connected = true;
//   scripted.pads[0].gamepad.wButtons = XINPUT_GAMEPAD_A;
//   GamepadInput pads;
//   pads.snapshot();                      // pad 0 connected, A pressed
#pragma once

#include <windows.h>

#include <xinput.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformCalls.h"

namespace velmora {

struct ScriptedPad {
  bool connected = false;
  XINPUT_GAMEPAD gamepad = {};
  int asked = 0;  // XInputGetState calls for this pad
  XINPUT_VIBRATION vibration = {};
  int vibrations = 0;  // XInputSetState calls for this pad
};

class ScriptedGamepads {
 public:
  ScriptedGamepads();
  ~ScriptedGamepads();
  ScriptedGamepads(const ScriptedGamepads&) = delete;
  ScriptedGamepads& operator=(const ScriptedGamepads&) = delete;

  ScriptedPad pads[XUSER_MAX_COUNT];
  // The tick count GetTickCount returns.
  DWORD now = 1000;
  // Libraries that "do not exist": LoadLibraryA refuses them.
  std::vector<std::string> missingLibraries;
  // Whether the stand-in offers its two entry points.
  bool offersGetState = true;
  bool offersSetState = true;
  // Every name LoadLibraryA was asked for, in order, and the modules FreeLibrary was given.
  std::vector<std::string> loadRequests;
  std::vector<HMODULE> freed;

  // The module the stand-in library is known by.
  static HMODULE module();

 private:
  ScopedOverride<decltype(PlatformCalls::LoadLibraryA)> load_;
  ScopedOverride<decltype(PlatformCalls::FreeLibrary)> free_;
  ScopedOverride<decltype(PlatformCalls::GetProcAddress)> lookUp_;
  ScopedOverride<decltype(PlatformCalls::GetTickCount)> tick_;
};

}  // namespace velmora
