// The mouse's state without the platform: motion filter and smoothing, the reset on acquisition,
// cursor words, wheel amounts, the button-buffer exchange and queries, and the settings. Plain code
// over the object's fields (MouseInput.cpp makes the platform calls).
#include "input/MouseInput.h"

#include <cmath>

#include "input/CursorModeLogic.h"
#include "input/InputEventsLogic.h"

namespace velmora {

namespace {

// A message word read as the signed 16-bit value the platform packs into it.
std::int32_t signedWord(std::uintptr_t value, int shift) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((value >> shift) & 0xFFFFu));
}

// a + b with two's-complement wrapping instead of signed overflow.
std::int32_t wrappingSum(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The buffer index of a button; -1 for a side button or a value outside the enum.
int buttonIndex(MouseButton button) {
  const int index = static_cast<int>(button);
  return index < MouseInput::kButtonCount ? index : -1;
}

// The bit of any of the five buttons; 0 for a value outside the enum, which reads as up.
int anyButtonBit(MouseButton button) {
  const int index = static_cast<int>(button);
  return index < MouseInput::kAllButtonCount ? 1 << index : 0;
}

constexpr int kSideButtonBits =
    (1 << static_cast<int>(MouseButton::kX1)) | (1 << static_cast<int>(MouseButton::kX2));

// The bit of a side button; 0 for any other value.
int sideButtonBit(MouseButton button) { return anyButtonBit(button) & kSideButtonBits; }

std::int32_t clampedHistorySize(std::int32_t size) {
  if (size < 1) return 1;
  if (size > MouseInput::kHistoryLength) return MouseInput::kHistoryLength;
  return size;
}

// A NaN has no place in 0..1: it takes the default rather than an end of the range.
float clampedWeightModifier(float weight) {
  if (std::isnan(weight)) return MouseSettings{}.weightModifier;
  if (weight < 0.0f) return 0.0f;
  if (weight > 1.0f) return 1.0f;
  return weight;
}

// sum / weightSum, or the newest sample where that is no finite number: a weight sum of 0 (a
// modifier of -1 over an even count) or weights past the float range (a modifier written straight
// into the field) would otherwise poison every later motion.
float finiteMean(float sum, float weightSum, float newest) {
  if (weightSum != 0.0f) {
    const float mean = sum / weightSum;
    if (std::isfinite(mean)) return mean;
  }
  return newest;
}

}  // namespace

void MouseInput::filterMotion(float x, float y) {
  // The fields are public: keep an application's historySize inside the ten stored pairs.
  int count = historySize;
  if (count < 1) count = 1;
  if (count > kHistoryLength) count = kHistoryLength;

  for (int i = count - 1; i > 0; --i) {
    motionHistory[i][0] = motionHistory[i - 1][0];
    motionHistory[i][1] = motionHistory[i - 1][1];
  }
  motionHistory[0][0] = x;
  motionHistory[0][1] = y;

  float weight = 1.0f;
  float sumX = 0.0f;
  float sumY = 0.0f;
  float weightSum = 0.0f;
  for (int k = 0; k < count; ++k) {
    sumX += motionHistory[k][0] * weight;
    sumY += motionHistory[k][1] * weight;
    weightSum += weight;
    weight = weight * weightModifier;
  }
  filteredX = finiteMean(sumX, weightSum, x);
  filteredY = finiteMean(sumY, weightSum, y);
}

void MouseInput::smoothMotion(float x, float y) {
  smoothingBufferX[smoothingIndex] = x;
  smoothingBufferY[smoothingIndex] = y;
  smoothingIndex = smoothingIndex == 0 ? 1 : 0;
  filteredX = (smoothingBufferX[1] + smoothingBufferX[0]) * 0.5f;
  filteredY = (smoothingBufferY[1] + smoothingBufferY[0]) * 0.5f;
}

void MouseInput::resetMotionState() {
  filteredX = 0.0f;
  filteredY = 0.0f;
  smoothingBufferX[0] = smoothingBufferX[1] = 0.0f;
  smoothingBufferY[0] = smoothingBufferY[1] = 0.0f;
  smoothingIndex = 0;
  for (auto& pair : motionHistory) {
    pair[0] = pair[1] = 0.0f;
  }
  currentButtons = buttonBuffer1;
  previousButtons = buttonBuffer2;
  for (int i = 0; i < kButtonCount; ++i) {
    buttonBuffer1[i] = buttonBuffer2[i] = 0;
  }
  motionX = motionY = 0;
  unsnappedMotionX = unsnappedMotionY = 0;
  frameMotionX = frameMotionY = 0;
  unframedMotionX = unframedMotionY = 0;
  heldButtonBits = unsnappedPressBits = tappedButtonBits = 0;
  currentSideButtonBits = previousSideButtonBits = 0;
  hasAbsolutePosition = false;
}

void MouseInput::applyRawMotion(std::int32_t lastX, std::int32_t lastY) {
  unsnappedMotionX = wrappingSum(unsnappedMotionX, lastX);
  unsnappedMotionY = wrappingSum(unsnappedMotionY, lastY);
  unframedMotionX = wrappingSum(unframedMotionX, lastX);
  unframedMotionY = wrappingSum(unframedMotionY, lastY);
  // Always relative motion: the record's flags are not consulted.
  deltaX = static_cast<float>(lastX);
  deltaY = static_cast<float>(lastY);
  if (filteringEnabled) {
    filterMotion(deltaX, deltaY);
    deltaX = filteredX;
    deltaY = filteredY;
    smoothMotion(deltaX, deltaY);
    deltaX = filteredX;
    deltaY = filteredY;
  }
}

void MouseInput::applyAbsolutePosition(std::int32_t x, std::int32_t y, bool counts) {
  const bool moves = hasAbsolutePosition && counts;
  const auto movedX = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) -
                                                static_cast<std::uint32_t>(absoluteX));
  const auto movedY = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) -
                                                static_cast<std::uint32_t>(absoluteY));
  absoluteX = x;
  absoluteY = y;
  hasAbsolutePosition = true;
  if (moves) {
    applyRawMotion(movedX, movedY);
  }
}

std::int32_t MouseInput::absoluteToPixel(std::int32_t coordinate, std::int32_t origin,
                                         std::int32_t extent) {
  constexpr std::int64_t kFullScale = 65535;
  if (extent <= 1) {
    return origin;
  }
  const std::int64_t clamped =
      coordinate < 0 ? 0 : (coordinate > kFullScale ? kFullScale : coordinate);
  // Rounded to the nearest pixel, so that 65535 lands on the last one.
  const std::int64_t offset = (clamped * (extent - 1) + kFullScale / 2) / kFullScale;
  return static_cast<std::int32_t>(origin + offset);
}

void MouseInput::trackCursor(std::intptr_t lParam) {
  const auto bits = static_cast<std::uintptr_t>(lParam);
  cursorX = signedWord(bits, 0);
  cursorY = signedWord(bits, 16);
}

void MouseInput::accumulateWheel(std::uintptr_t wParam) {
  // Wrapping addition: a total that runs past the int32 range stays defined, and the difference
  // taken at the snapshot is still right.
  wheelTotal = wrappingSum(wheelTotal, signedWord(wParam, 16));
}

void MouseInput::exchangeButtonBuffers() {
  std::uint8_t* const latest = currentButtons;
  currentButtons = previousButtons;
  previousButtons = latest;
}

void MouseInput::takeStepMotion() {
  motionX = unsnappedMotionX;
  motionY = unsnappedMotionY;
  unsnappedMotionX = unsnappedMotionY = 0;
}

void MouseInput::updateWheelDelta() {
  const auto units = static_cast<std::int32_t>(static_cast<std::uint32_t>(wheelTotal) -
                                               static_cast<std::uint32_t>(previousWheelTotal));
  wheelDelta = static_cast<float>(static_cast<double>(units) / kWheelUnitsPerNotch);
  previousWheelTotal = wheelTotal;
}

bool MouseInput::buttonDown(MouseButton button) const {
  const int index = buttonIndex(button);
  if (index >= 0) return currentButtons[index] != 0;
  const int side = sideButtonBit(button);
  return (currentSideButtonBits & side) != 0;
}

bool MouseInput::buttonPressed(MouseButton button) const {
  const int index = buttonIndex(button);
  if (index >= 0) return currentButtons[index] != 0 && previousButtons[index] == 0;
  const int side = sideButtonBit(button);
  return (currentSideButtonBits & side) != 0 && (previousSideButtonBits & side) == 0;
}

bool MouseInput::buttonTapped(MouseButton button) const {
  const int bit = anyButtonBit(button);
  return bit != 0 && (buttonPressed(button) || (tappedButtonBits & bit) != 0);
}

void MouseInput::trackButtonMessage(std::uint32_t message, std::uintptr_t wParam) {
  const ButtonMessage event = buttonMessage(message, wParam);
  if (!event.isButton) return;
  const int bit = anyButtonBit(event.button);
  if (event.down) {
    heldButtonBits = static_cast<std::uint8_t>(heldButtonBits | bit);
    unsnappedPressBits = static_cast<std::uint8_t>(unsnappedPressBits | bit);
  } else {
    heldButtonBits = static_cast<std::uint8_t>(heldButtonBits & ~bit);
  }
}

void MouseInput::latchButtons() {
  tappedButtonBits = unsnappedPressBits;
  unsnappedPressBits = 0;
  previousSideButtonBits = currentSideButtonBits;
  currentSideButtonBits = static_cast<std::uint8_t>(heldButtonBits & kSideButtonBits);
}

CursorMode MouseInput::cursorMode() const { return chosenCursorMode; }

void MouseInput::keepLockGeometry(const CursorLockGeometry& geometry) {
  lockInEffect = true;
  lockSettling = true;
  lockSettleFramesLeft = kLockSettleFrames;
  lockLeft = geometry.left;
  lockTop = geometry.top;
  lockRight = geometry.right;
  lockBottom = geometry.bottom;
  lockCentreClientX = geometry.centreClientX;
  lockCentreClientY = geometry.centreClientY;
  lockCentreScreenX = geometry.centreScreenX;
  lockCentreScreenY = geometry.centreScreenY;
}

CursorLockGeometry MouseInput::lockGeometry() const {
  CursorLockGeometry geometry;
  geometry.left = lockLeft;
  geometry.top = lockTop;
  geometry.right = lockRight;
  geometry.bottom = lockBottom;
  geometry.centreClientX = lockCentreClientX;
  geometry.centreClientY = lockCentreClientY;
  geometry.centreScreenX = lockCentreScreenX;
  geometry.centreScreenY = lockCentreScreenY;
  return geometry;
}

bool MouseInput::clipHoldsLock(std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom) const {
  // The platform confines to the part of the area on the screen: a smaller clip is the lock too.
  return left >= lockLeft && top >= lockTop && right <= lockRight && bottom <= lockBottom;
}

bool MouseInput::lockAreaHolds(std::int32_t x, std::int32_t y) const {
  return x >= lockLeft && x < lockRight && y >= lockTop && y < lockBottom;
}

void MouseInput::countLockSettleFrame() {
  if (lockSettling && --lockSettleFramesLeft <= 0) {
    lockSettling = false;
  }
}

bool MouseInput::rawMotionCounts() const { return !(lockInEffect && lockSettling); }

bool MouseInput::hidesCursorFor(std::intptr_t lParam) const {
  return cursorModeRule(chosenCursorMode).hidesCursor && targetWindow != nullptr &&
         isClientHitTest(static_cast<std::uint64_t>(lParam));
}

void MouseInput::takeFrameMotion() {
  frameMotionX = unframedMotionX;
  frameMotionY = unframedMotionY;
  unframedMotionX = unframedMotionY = 0;
}

void MouseInput::configure(const MouseSettings& settings) {
  filteringEnabled = settings.filteringEnabled;
  historySize = clampedHistorySize(settings.historySize);
  weightModifier = clampedWeightModifier(settings.weightModifier);
  // While acquired the cursor may be hidden on the strength of the current value; release must
  // see that same value to show it again, so a change waits for release.
  if (targetWindow == nullptr) {
    cursorVisible = settings.cursorVisible;
    hasPendingCursorVisible = false;
  } else {
    hasPendingCursorVisible = settings.cursorVisible != cursorVisible;
    pendingCursorVisible = settings.cursorVisible;
  }
}

MouseSettings MouseInput::settings() const {
  MouseSettings current;
  current.cursorVisible = hasPendingCursorVisible ? pendingCursorVisible : cursorVisible;
  current.filteringEnabled = filteringEnabled;
  current.historySize = historySize;
  current.weightModifier = weightModifier;
  return current;
}

void MouseInput::applyDeferredSettings() {
  if (hasPendingCursorVisible) {
    cursorVisible = pendingCursorVisible;
    hasPendingCursorVisible = false;
  }
}

}  // namespace velmora
