// The game pads' decisions and queries: plain code over the readings a snapshot takes.
#include "input/GamepadInputLogic.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kFullDeflection = 32767.0;
constexpr double kFullPull = 255.0;
// One below full deflection, so the divisor in stickWithDeadZone is at least 1; kLargestThreshold
// does the same for triggers.
constexpr std::int32_t kLargestDeadZone = 32766;
constexpr std::int32_t kLargestThreshold = 254;

bool isValidPad(int pad) { return pad >= 0 && pad < GamepadInput::kPadCount; }

// One shared constant object, so that state() can return a reference for an invalid pad number
// too.
const GamepadState& disconnectedState() {
  static const GamepadState state;
  return state;
}

}  // namespace

bool isGamepadButton(GamepadButton button) {
  const auto bit = static_cast<std::uint16_t>(button);
  // Clearing the lowest set bit must leave nothing, which rejects combinations: 0x3000 & 0x2FFF is
  // 0x2000, so kA with kB is not a button.
  return bit != 0 && (bit & (bit - 1)) == 0 && (bit & kKnownGamepadButtons) == bit;
}

GamepadStick stickWithDeadZone(std::int16_t x, std::int16_t y, std::int32_t deadZone) {
  const double zone = std::clamp<std::int32_t>(deadZone, 0, kLargestDeadZone);
  // The squares are summed as doubles because both axes at -32768 give 2147483648, one more than
  // an int32 holds.
  const double magnitude = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
  // With a zone of 0 this also catches a centred stick, which would otherwise divide by zero
  // below.
  if (magnitude <= zone) {
    return {};
  }
  // The length is rescaled from the zone's edge, and the cap keeps diagonals at 1. For x 20000, y
  // 0 and zone 7849 it is 12151 / 24918, about 0.49.
  const double length = (std::min(magnitude, kFullDeflection) - zone) / (kFullDeflection - zone);
  return {static_cast<float>(x / magnitude * length), static_cast<float>(y / magnitude * length)};
}

float triggerWithThreshold(std::uint8_t value, std::int32_t threshold) {
  const std::int32_t limit = std::clamp<std::int32_t>(threshold, 0, kLargestThreshold);
  if (value <= limit) {
    return 0.0f;
  }
  // With a limit of 30, a value of 143 gives 113 / 225, about 0.5.
  return static_cast<float>((value - limit) / (kFullPull - limit));
}

std::uint16_t motorSpeed(float level) {
  // Written as a negation so that NaN, which fails every ordered comparison, ends up here as well.
  if (!(level > 0.0f)) {
    return 0;
  }
  if (level >= 1.0f) {
    return 65535;
  }
  return static_cast<std::uint16_t>(std::lround(static_cast<double>(level) * 65535.0));
}

bool padPollDue(GamepadInput::Presence presence, std::uint32_t askedAt, std::uint32_t now,
                bool recheckRequested, std::uint32_t recheckMilliseconds) {
  if (presence != GamepadInput::Presence::kAbsent) {
    return true;
  }
  // Unsigned subtraction stays right when the tick count wraps: asked at 0xFFFFFF00 and now
  // 0x00000300 is 1024 ms, so the pad is due.
  return recheckRequested || static_cast<std::uint32_t>(now - askedAt) >= recheckMilliseconds;
}

void GamepadInput::takeSnapshotLeftOut() const {
  if (snapshotLeftOut != nullptr) {
    const LeftOutSnapshot take = snapshotLeftOut;
    // Cleared before the call, so that a read made during the snapshot does not start another one.
    snapshotLeftOut = nullptr;
    // The loop's own instance, which is not const: the read only looks const to the program.
    take(const_cast<GamepadInput&>(*this));
  }
}

bool GamepadInput::connected(int pad) const { return state(pad).connected; }

bool GamepadInput::buttonDown(int pad, GamepadButton button) const {
  return isGamepadButton(button) && (state(pad).buttons & static_cast<std::uint16_t>(button)) != 0;
}

bool GamepadInput::buttonPressed(int pad, GamepadButton button) const {
  const auto bit = static_cast<std::uint16_t>(button);
  const GamepadState& pressed = state(pad);
  return isGamepadButton(button) && (pressed.buttons & bit) != 0 &&
         (pressed.previousButtons & bit) == 0;
}

const GamepadState& GamepadInput::state(int pad) const {
  // The other pad queries come through here, so they see the left-out snapshot as well.
  takeSnapshotLeftOut();
  return isValidPad(pad) ? pads[pad] : disconnectedState();
}

bool GamepadInput::pollDue(int pad, std::uint32_t nowMilliseconds) const {
  return isValidPad(pad) && padPollDue(presence[pad], askedAt[pad], nowMilliseconds,
                                       recheckRequested[pad], kAbsentRecheckMilliseconds);
}

void GamepadInput::recordReading(int pad, const GamepadReading& reading,
                                 std::uint32_t nowMilliseconds) {
  if (!isValidPad(pad)) {
    return;
  }
  GamepadState& updated = pads[pad];
  // A pad that was absent starts from nothing held, so a button down at connection is pressed.
  updated.previousButtons = updated.connected ? updated.buttons : 0;
  // Must follow the line above, which needs the old flag and the old button word.
  updated.connected = true;
  updated.raw = reading;
  updated.buttons = reading.buttons & kKnownGamepadButtons;
  updated.leftStick = stickWithDeadZone(reading.leftX, reading.leftY, leftStickDeadZone);
  updated.rightStick = stickWithDeadZone(reading.rightX, reading.rightY, rightStickDeadZone);
  updated.leftTrigger = triggerWithThreshold(reading.leftTrigger, triggerThreshold);
  updated.rightTrigger = triggerWithThreshold(reading.rightTrigger, triggerThreshold);
  presence[pad] = Presence::kConnected;
  askedAt[pad] = nowMilliseconds;
  recheckRequested[pad] = false;
}

void GamepadInput::recordAbsent(int pad, std::uint32_t nowMilliseconds) {
  if (!isValidPad(pad)) {
    return;
  }
  // Clears both button words, so whatever was held reads as up without a release being recorded.
  pads[pad] = GamepadState();
  presence[pad] = Presence::kAbsent;
  askedAt[pad] = nowMilliseconds;
  recheckRequested[pad] = false;
  rumbling[pad] = false;
}

void GamepadInput::recordUnasked(int pad) {
  if (isValidPad(pad)) {
    // Equal words make buttonPressed false while buttonDown keeps its answer.
    pads[pad].previousButtons = pads[pad].buttons;
  }
}

void GamepadInput::devicesChanged() {
  for (int pad = 0; pad < kPadCount; ++pad) {
    // Pads in the other states are due at every snapshot and need no flag. The next recorded
    // answer or absence clears it.
    recheckRequested[pad] = presence[pad] == Presence::kAbsent;
  }
}

}  // namespace velmora
