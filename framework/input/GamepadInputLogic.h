// The game pads' decisions as plain functions: the XInput libraries in the order they are tried,
// the radial dead zone, the trigger threshold, the motor speeds and the button tests.
#pragma once

#include <cstdint>

#include "input/GamepadInput.h"

namespace velmora {

// The XInput libraries, newest first: 1.4 ships with Windows 8 and later, 9.1.0 with Vista and 7.
constexpr const char* kXInputLibraryNames[] = {"xinput1_4.dll", "xinput9_1_0.dll"};

// Every bit of the button word that is one of GamepadButton.
constexpr std::uint16_t kKnownGamepadButtons = 0xF3FF;

// Whether `button` is exactly one of the buttons.
bool isGamepadButton(GamepadButton button);

// The stick at (x, y) with a radial dead zone of `deadZone` raw units (clamped to 0..32766):
// (0, 0) up to the dead zone, then the direction of (x, y) with a length rising linearly from 0 at
// its edge to 1 at a deflection of 32767 and beyond.
GamepadStick stickWithDeadZone(std::int16_t x, std::int16_t y, std::int32_t deadZone);

// The trigger's pull: 0 up to `threshold` (clamped to 0..254), rising linearly to 1 at 255.
float triggerWithThreshold(std::uint8_t value, std::int32_t threshold);

// A motor speed from 0 to 1 in the platform's units, 0 to 65535; outside clamped, NaN 0.
std::uint16_t motorSpeed(float level);

// Whether a pad is asked at `now`: one never asked or connected always; an absent one when a
// recheck was requested or when `recheckMilliseconds` have passed since `askedAt` (the tick count
// wraps, so the difference is taken modulo 2^32).
bool padPollDue(GamepadInput::Presence presence, std::uint32_t askedAt, std::uint32_t now,
                bool recheckRequested, std::uint32_t recheckMilliseconds);

}  // namespace velmora
