// The tests' one way to the framework's own steps and bookkeeping, which the classes keep private:
// each class names TestAccess its friend, and a test calls TestAccess::step(object, arguments...)
// or reads and writes TestAccess::field(object). Not part of the installed package.
//
// The mouse's and the keyboard's members are reached inline (their headers need no Windows
// header, so the native decision tests use this too); GL3Application's in TestAccess.cpp.
#pragma once

#include <cstdint>
#include <utility>

#include "input/KeyboardInput.h"
#include "input/MouseInput.h"

// A private member function of Class, called with the test's arguments.
#define VELMORA_TEST_STEP(Class, name)                                        \
  template <typename... Arguments>                                            \
  static decltype(auto) name(Class& object, Arguments&&... arguments) {       \
    return object.name(std::forward<Arguments>(arguments)...);                \
  }                                                                           \
  template <typename... Arguments>                                            \
  static decltype(auto) name(const Class& object, Arguments&&... arguments) { \
    return object.name(std::forward<Arguments>(arguments)...);                \
  }
// A private field of Class, to read or write.
#define VELMORA_TEST_FIELD(Class, name)                    \
  static auto& name(Class& object) { return object.name; } \
  static const auto& name(const Class& object) { return object.name; }

namespace velmora {

class GL3Application;

class TestAccess {
 public:
  static void confirmActivation(GL3Application& application);
  static void reconcileShiftKeys(GL3Application& application);

  VELMORA_TEST_STEP(KeyboardInput, acquire)
  VELMORA_TEST_STEP(KeyboardInput, followKeyMessage)
  VELMORA_TEST_STEP(KeyboardInput, releaseHeldKeys)
  VELMORA_TEST_STEP(KeyboardInput, latchTaps)
  VELMORA_TEST_STEP(KeyboardInput, takeFrameSnapshot)
  VELMORA_TEST_STEP(KeyboardInput, heldModifiers)
  VELMORA_TEST_STEP(KeyboardInput, toggledLocks)
  VELMORA_TEST_STEP(KeyboardInput, followKeyStates)
  VELMORA_TEST_STEP(KeyboardInput, reportKeyEvent)
  VELMORA_TEST_STEP(KeyboardInput, releaseReportedKeys)
  VELMORA_TEST_STEP(KeyboardInput, exchangeKeyBuffers)
  VELMORA_TEST_FIELD(KeyboardInput, lockBits)

  VELMORA_TEST_STEP(MouseInput, hidesCursorFor)
  VELMORA_TEST_STEP(MouseInput, resetMotionState)
  VELMORA_TEST_STEP(MouseInput, applyRawMotion)
  VELMORA_TEST_STEP(MouseInput, applyAbsolutePosition)
  VELMORA_TEST_STEP(MouseInput, forgetAbsolutePosition)
  VELMORA_TEST_STEP(MouseInput, trackCursor)
  VELMORA_TEST_STEP(MouseInput, accumulateWheel)
  VELMORA_TEST_STEP(MouseInput, exchangeButtonBuffers)
  VELMORA_TEST_STEP(MouseInput, updateWheelDelta)
  VELMORA_TEST_STEP(MouseInput, takeStepMotion)
  VELMORA_TEST_STEP(MouseInput, trackButtonMessage)
  VELMORA_TEST_STEP(MouseInput, latchButtons)
  VELMORA_TEST_STEP(MouseInput, takeFrameMotion)
  VELMORA_TEST_STEP(MouseInput, applyDeferredSettings)
  static std::int32_t absoluteToPixel(std::int32_t coordinate, std::int32_t origin,
                                      std::int32_t extent) {
    return MouseInput::absoluteToPixel(coordinate, origin, extent);
  }
  using RecentreRequest = MouseInput::RecentreRequest;
  VELMORA_TEST_FIELD(MouseInput, hasPendingCursorVisible)
  VELMORA_TEST_FIELD(MouseInput, unsnappedMotionX)
  VELMORA_TEST_FIELD(MouseInput, unsnappedMotionY)
  VELMORA_TEST_FIELD(MouseInput, lockLeft)
  VELMORA_TEST_FIELD(MouseInput, lockTop)
  VELMORA_TEST_FIELD(MouseInput, lockRight)
  VELMORA_TEST_FIELD(MouseInput, lockBottom)
  VELMORA_TEST_FIELD(MouseInput, lockCentreScreenX)
  VELMORA_TEST_FIELD(MouseInput, lockCentreScreenY)
};

}  // namespace velmora

#undef VELMORA_TEST_STEP
#undef VELMORA_TEST_FIELD
