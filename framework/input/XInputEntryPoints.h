// The two XInput entry points the game pads resolve at run time, with their exact types (the
// library is never linked: it may be missing).
#pragma once

#include <windows.h>

#include <xinput.h>

namespace velmora {

using XInputGetStateFunction = DWORD(WINAPI*)(DWORD userIndex, XINPUT_STATE* state);
using XInputSetStateFunction = DWORD(WINAPI*)(DWORD userIndex, XINPUT_VIBRATION* vibration);

constexpr char kXInputGetStateName[] = "XInputGetState";
constexpr char kXInputSetStateName[] = "XInputSetState";

}  // namespace velmora
