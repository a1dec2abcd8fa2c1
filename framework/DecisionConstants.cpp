// The decision files and the public headers include no Windows header, so the Windows values they
// need are copied into them as numbers. Here each copy meets the header it came from: a wrong one
// fails the build.
#include <windows.h>

#include <GL/gl.h>
#include <xinput.h>

#include <cstdint>

#include "input/CursorModeLogic.h"
#include "input/GamepadInput.h"
#include "input/GamepadInputLogic.h"
#include "input/InputEventsLogic.h"
#include "loop/FrameLoopLogic.h"
#include "wgl/ContextVersionLogic.h"
#include "wgl/MultisampleLogic.h"
#include "wgl/PixelFormatLogic.h"
#include "window/FullScreenLogic.h"
#include "window/MainWindowLogic.h"
#include "window/WindowControlLogic.h"

namespace velmora {
namespace {

// The styles are compared as whole combinations, so a flag added to or dropped from a copy stops
// the build just as a wrong bit does.
static_assert(kMainWindowExStyle == (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
// WS_CAPTION is itself two bits, WS_BORDER and WS_DLGFRAME; with the other four flags the sum is
// 0x06CA0000.
static_assert(kMainWindowStyle ==
              (WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
static_assert(kFullScreenExStyle == 0);
static_assert(kFullScreenStyle == (WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
// Neither bit is in kMainWindowStyle above, so the two values can be joined with OR without
// overlapping.
static_assert(kResizableFrameStyle == (WS_THICKFRAME | WS_MAXIMIZEBOX));
// INFINITE is 0xFFFFFFFF, which the wait functions read as no time limit, so a finite wait in
// milliseconds must stay below it.
static_assert(kNoTimeout == INFINITE);
static_assert(mainPixelFormatBaseFlags ==
              (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
// The base flags above leave this bit out; it has to be added to them where it is wanted.
static_assert(supportCompositionFlag == PFD_SUPPORT_COMPOSITION);
static_assert(kKeyDownMessage == WM_KEYDOWN && kKeyUpMessage == WM_KEYUP &&
              kCharMessage == WM_CHAR);
static_assert(kSystemKeyDownMessage == WM_SYSKEYDOWN && kSystemKeyUpMessage == WM_SYSKEYUP);
// A key-down with this code means an input method has taken the key, so wParam does not name the
// key pressed.
static_assert(kProcessKey == VK_PROCESSKEY);
static_assert(kMouseWheelMessage == WM_MOUSEWHEEL);
static_assert(kMouseHorizontalWheelMessage == WM_MOUSEHWHEEL);
// Windows numbers the left, right and middle button messages in one run, down, up and double click
// for each: this is its first, 0x201, and the next line's is its last, 0x209.
static_assert(kLeftButtonDownMessage == WM_LBUTTONDOWN);
static_assert(kMiddleButtonDoubleClickMessage == WM_MBUTTONDBLCLK);
// The side buttons come after the wheel's 0x20A, outside that run, and share one set of messages:
// the high word of wParam tells which button it was.
static_assert(kSideButtonDownMessage == WM_XBUTTONDOWN && kSideButtonUpMessage == WM_XBUTTONUP);
static_assert(kSideButtonDoubleClickMessage == WM_XBUTTONDBLCLK);
// Key messages carry these codes for either side; the left and right codes below are what
// key-state queries tell apart. VK_MENU is Windows' name for Alt.
static_assert(kShiftKey == VK_SHIFT && kControlKey == VK_CONTROL && kAltKey == VK_MENU);
static_assert(kLeftShiftKey == VK_LSHIFT && kRightShiftKey == VK_RSHIFT);
static_assert(kLeftControlKey == VK_LCONTROL && kRightControlKey == VK_RCONTROL);
static_assert(kLeftAltKey == VK_LMENU && kRightAltKey == VK_RMENU);
// Windows has no code for either Super key together, so both sides must be tested.
static_assert(kLeftSuperKey == VK_LWIN && kRightSuperKey == VK_RWIN);
static_assert(kCapsLockKey == VK_CAPITAL && kNumLockKey == VK_NUMLOCK);
static_assert(kClientHitTest == HTCLIENT);

// Gives a button's number in 16 bits, the width of XInput's wButtons; it is constexpr because
// static_assert takes only constant expressions.
constexpr std::uint16_t bit(GamepadButton button) { return static_cast<std::uint16_t>(button); }
static_assert(bit(GamepadButton::kDpadUp) == XINPUT_GAMEPAD_DPAD_UP);
static_assert(bit(GamepadButton::kDpadDown) == XINPUT_GAMEPAD_DPAD_DOWN);
static_assert(bit(GamepadButton::kDpadLeft) == XINPUT_GAMEPAD_DPAD_LEFT);
static_assert(bit(GamepadButton::kDpadRight) == XINPUT_GAMEPAD_DPAD_RIGHT);
static_assert(bit(GamepadButton::kStart) == XINPUT_GAMEPAD_START);
static_assert(bit(GamepadButton::kBack) == XINPUT_GAMEPAD_BACK);
static_assert(bit(GamepadButton::kLeftThumb) == XINPUT_GAMEPAD_LEFT_THUMB);
static_assert(bit(GamepadButton::kRightThumb) == XINPUT_GAMEPAD_RIGHT_THUMB);
static_assert(bit(GamepadButton::kLeftShoulder) == XINPUT_GAMEPAD_LEFT_SHOULDER);
static_assert(bit(GamepadButton::kRightShoulder) == XINPUT_GAMEPAD_RIGHT_SHOULDER);
static_assert(bit(GamepadButton::kA) == XINPUT_GAMEPAD_A);
static_assert(bit(GamepadButton::kB) == XINPUT_GAMEPAD_B);
static_assert(bit(GamepadButton::kX) == XINPUT_GAMEPAD_X);
static_assert(bit(GamepadButton::kY) == XINPUT_GAMEPAD_Y);
// The fourteen masks add up to 0xF3FF, leaving out 0x0400 and 0x0800. A button added to the known
// set must be added here too.
static_assert(kKnownGamepadButtons ==
              (XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_DOWN | XINPUT_GAMEPAD_DPAD_LEFT |
               XINPUT_GAMEPAD_DPAD_RIGHT | XINPUT_GAMEPAD_START | XINPUT_GAMEPAD_BACK |
               XINPUT_GAMEPAD_LEFT_THUMB | XINPUT_GAMEPAD_RIGHT_THUMB |
               XINPUT_GAMEPAD_LEFT_SHOULDER | XINPUT_GAMEPAD_RIGHT_SHOULDER | XINPUT_GAMEPAD_A |
               XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y));
// XInput numbers its users from 0, so the valid pad indexes are 0 to 3.
static_assert(GamepadInput::kPadCount == XUSER_MAX_COUNT);
static_assert(GamepadInput::kLeftStickDeadZone == XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE);
static_assert(GamepadInput::kRightStickDeadZone == XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE);
static_assert(GamepadInput::kTriggerThreshold == XINPUT_GAMEPAD_TRIGGER_THRESHOLD);

}  // namespace
}  // namespace velmora

// The WGL extensions' values live in wglext.h, which MinGW-w64 ships and Visual Studio does not.
#if __has_include(<GL/wglext.h>)
#include <GL/wglext.h>

namespace velmora {
namespace {

// These checks exist only where wglext.h is found, so a changed copy needs a build there to be
// compared. The driver receives attributes as plain integers, so the compiler cannot catch a wrong
// one at the call.
static_assert(contextMajorVersionAttrib == WGL_CONTEXT_MAJOR_VERSION_ARB);
static_assert(contextMinorVersionAttrib == WGL_CONTEXT_MINOR_VERSION_ARB);
static_assert(contextFlagsAttrib == WGL_CONTEXT_FLAGS_ARB);
static_assert(contextProfileMaskAttrib == WGL_CONTEXT_PROFILE_MASK_ARB);
static_assert(contextForwardCompatibleBit == WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB);
// This bit belongs to the profile mask and the debug bit below to the context flags: both are 1,
// so swapping them would pass these checks.
static_assert(contextCoreProfileBit == WGL_CONTEXT_CORE_PROFILE_BIT_ARB);
static_assert(contextDebugBit == WGL_CONTEXT_DEBUG_BIT_ARB);
static_assert(contextRobustAccessBit == WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB);
// Unlike the debug and robust bits, this is an attribute name with its own true or false value.
static_assert(contextOpenGLNoErrorAttrib == WGL_CONTEXT_OPENGL_NO_ERROR_ARB);

static_assert(drawToWindowAttrib == WGL_DRAW_TO_WINDOW_ARB);
static_assert(accelerationAttrib == WGL_ACCELERATION_ARB);
// A value for accelerationAttrib, not an attribute name; typeRGBA below is likewise the value for
// pixelTypeAttrib.
static_assert(fullAcceleration == WGL_FULL_ACCELERATION_ARB);
static_assert(doubleBufferAttrib == WGL_DOUBLE_BUFFER_ARB);
static_assert(colorBitsAttrib == WGL_COLOR_BITS_ARB);
static_assert(alphaBitsAttrib == WGL_ALPHA_BITS_ARB);
static_assert(depthBitsAttrib == WGL_DEPTH_BITS_ARB);
static_assert(stencilBitsAttrib == WGL_STENCIL_BITS_ARB);
static_assert(sampleBuffersAttrib == WGL_SAMPLE_BUFFERS_ARB);
static_assert(samplesAttrib == WGL_SAMPLES_ARB);
// NVIDIA's extension reuses the number of WGL_SAMPLES_ARB, 0x2042: with coverage sampling it
// counts coverage samples, and the next attribute counts the stored colour samples.
static_assert(coverageSamplesAttrib == WGL_COVERAGE_SAMPLES_NV);
static_assert(colorSamplesAttrib == WGL_COLOR_SAMPLES_NV);
static_assert(framebufferSRGBCapableAttrib == WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB);
static_assert(supportOpenGLAttrib == WGL_SUPPORT_OPENGL_ARB);
static_assert(pixelTypeAttrib == WGL_PIXEL_TYPE_ARB);
static_assert(typeRGBA == WGL_TYPE_RGBA_ARB);

}  // namespace
}  // namespace velmora
#endif
