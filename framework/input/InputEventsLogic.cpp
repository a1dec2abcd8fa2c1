// The event decisions: key and button messages read apart, modifiers assembled, UTF-16 joined.
#include "input/InputEventsLogic.h"

namespace velmora {

namespace {

// Decodes window messages into key events, button presses, wheel notches and text. A key message
// is split by keyEventFromMessage, which relies on sidedVirtualKey for left and right and takes
// its modifiers ready-made from the caller. The functions work from their arguments alone;
// Utf16Joiner remembers a high surrogate between calls and so must be fed the units of one text
// stream in order.
constexpr std::int32_t kRightShiftScanCode = 0x36;
constexpr std::int32_t kExtendedScanCode = 0xE000;

constexpr std::uint16_t kDownState = 0x8000;
constexpr std::uint16_t kToggledState = 0x0001;

bool isDown(std::uint16_t state) { return (state & kDownState) != 0; }

}  // namespace

bool isKeyMessage(std::uint32_t message) {
  return message == kKeyDownMessage || message == kKeyUpMessage ||
         message == kSystemKeyDownMessage || message == kSystemKeyUpMessage;
}

bool isKeyDownMessage(std::uint32_t message) {
  return message == kKeyDownMessage || message == kSystemKeyDownMessage;
}

std::int32_t sidedVirtualKey(std::int32_t virtualKey, std::int32_t scanCode, bool extended) {
  switch (virtualKey) {
    case kShiftKey:
      // The scan code may already carry the 0xE000 prefix, so its low byte alone is compared.
      // Shift's sides are told apart by scan code, not by the extended flag.
      return (scanCode & 0xFF) == kRightShiftScanCode ? kRightShiftKey : kLeftShiftKey;
    case kControlKey:
      return extended ? kRightControlKey : kLeftControlKey;
    case kAltKey:
      return extended ? kRightAltKey : kLeftAltKey;
    default:
      return virtualKey;
  }
}

KeyEvent keyEventFromMessage(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam,
                             std::uint32_t modifiers) {
  // lParam: bits 16-23 the scan code, bit 24 the extended flag, bit 30 the key's previous state.
  const auto flags = static_cast<std::uint32_t>(lParam & 0xFFFFFFFFu);
  const bool extended = (flags & (1u << 24)) != 0;
  KeyEvent event;
  event.scanCode = static_cast<std::int32_t>((flags >> 16) & 0xFFu);
  // A missing scan code stays 0 instead of turning into 0xE000, which would look like a real
  // position.
  if (event.scanCode != 0 && extended) {
    event.scanCode |= kExtendedScanCode;
  }
  event.virtualKey =
      sidedVirtualKey(static_cast<std::int32_t>(wParam & 0x7FFFFFFFu), event.scanCode, extended);
  event.down = isKeyDownMessage(message);
  // Bit 30 is set on releases as well, since the key was down before, so it means a repeat just
  // for presses.
  event.repeat = event.down && (flags & (1u << 30)) != 0;
  event.systemKey = message == kSystemKeyDownMessage || message == kSystemKeyUpMessage;
  event.modifiers = modifiers;
  return event;
}

bool isReportedKeyEvent(const KeyEvent& event) { return event.virtualKey != kProcessKey; }

namespace {

bool isExtendedKey(std::uint64_t lParam) { return (lParam & (1u << 24)) != 0; }

}  // namespace

bool mayBeAltGrControl(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam) {
  const auto key = static_cast<std::int32_t>(wParam & 0x7FFFFFFFu);
  return isKeyDownMessage(message) && (key == kControlKey || key == kLeftControlKey) &&
         !isExtendedKey(lParam);
}

bool isAltGrControl(const TimedKeyMessage& control, bool hasNext, const TimedKeyMessage& next) {
  if (!hasNext || !mayBeAltGrControl(control.message, control.wParam, control.lParam)) {
    return false;
  }
  const auto nextKey = static_cast<std::int32_t>(next.wParam & 0x7FFFFFFFu);
  const bool rightAlt =
      (nextKey == kAltKey && isExtendedKey(next.lParam)) || nextKey == kRightAltKey;
  return isKeyDownMessage(next.message) && rightAlt && next.time == control.time;
}

std::uint32_t modifiersFromKeyStates(const ModifierKeyStates& states) {
  std::uint32_t modifiers = 0;
  if (isDown(states.shift)) modifiers |= kModifierShift;
  if (isDown(states.control)) modifiers |= kModifierControl;
  if (isDown(states.alt)) modifiers |= kModifierAlt;
  if (isDown(states.leftSuper) || isDown(states.rightSuper)) modifiers |= kModifierSuper;
  // The locks go by the toggle bit: holding Caps Lock down is not the same as having it on.
  if ((states.capsLock & kToggledState) != 0) modifiers |= kModifierCapsLock;
  if ((states.numLock & kToggledState) != 0) modifiers |= kModifierNumLock;
  return modifiers;
}

ButtonMessage buttonMessage(std::uint32_t message, std::uint64_t wParam) {
  // WM_LBUTTONDOWN 0x201 .. WM_MBUTTONDBLCLK 0x209 in threes (down, up, double click), then
  // WM_XBUTTONDOWN 0x20B .. WM_XBUTTONDBLCLK 0x20D with the button in wParam's high word.
  constexpr MouseButton kFirstThree[] = {MouseButton::kLeft, MouseButton::kRight,
                                         MouseButton::kMiddle};
  ButtonMessage result;
  if (message >= kLeftButtonDownMessage && message <= kMiddleButtonDoubleClickMessage) {
    const std::uint32_t offset = message - kLeftButtonDownMessage;
    result.isButton = true;
    // Right button up, 0x205, has offset 4: 4 / 3 = 1 picks kRight, and the remainder 1 means up.
    result.button = kFirstThree[offset / 3];
    result.down = offset % 3 != 1;
  } else if (message >= kSideButtonDownMessage && message <= kSideButtonDoubleClickMessage) {
    const auto which = static_cast<std::uint16_t>((wParam >> 16) & 0xFFFFu);
    if (which != 1 && which != 2) {
      return result;
    }
    result.isButton = true;
    result.button = which == 1 ? MouseButton::kX1 : MouseButton::kX2;
    result.down = message != kSideButtonUpMessage;
  }
  return result;
}

float wheelNotches(std::uint64_t wParam) {
  // Read as signed: a high word of 0xFF88 is -120, one notch backward, and 60 gives half a notch.
  const auto units =
      static_cast<std::int16_t>(static_cast<std::uint16_t>((wParam >> 16) & 0xFFFFu));
  return static_cast<float>(units) / static_cast<float>(MouseInput::kWheelUnitsPerNotch);
}

bool isTextCodePoint(std::uint32_t codePoint) {
  if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) return false;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
  return codePoint <= 0x10FFFF;
}

bool Utf16Joiner::feed(std::uint32_t unit, char32_t& codePoint) {
  return joinUtf16(pendingHigh_, unit, codePoint);
}

bool joinUtf16(std::uint32_t& pendingHigh, std::uint32_t unit, char32_t& codePoint) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    pendingHigh = unit;  // a high surrogate after another drops the first
    return false;
  }
  std::uint32_t value = unit;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (pendingHigh == 0) {
      return false;
    }
    value = 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00);
  }
  pendingHigh = 0;
  if (!isTextCodePoint(value)) {
    return false;
  }
  codePoint = static_cast<char32_t>(value);
  return true;
}

}  // namespace velmora
