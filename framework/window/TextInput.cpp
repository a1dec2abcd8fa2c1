// Text as Unicode for the ANSI main window: the characters a key press produced, taken as UTF-16
// by the frame loop, and the code points the procedure's WM_CHAR completes.
#include <cstdint>

#include "GL3Application.h"
#include "input/InputEventsLogic.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace velmora {

void GL3Application::dispatchCharactersAsUnicode() {
  MSG character = {};
  while (sys().PeekMessageW(&character, window, WM_CHAR, WM_DEADCHAR, PM_REMOVE)) {
    textInput.dispatching = character.message == WM_CHAR;
    textInput.taken = false;
    textInput.unit = static_cast<std::uint32_t>(character.wParam & 0xFFFFu);
    // Marked done before the held exception, if any, comes out of the call.
    callRunningWindowProc([this, &character] {
      sys().DispatchMessageW(&character);
      textInput.dispatching = false;
    });
  }
}

bool GL3Application::textCodePointOf(WPARAM ansiCharacter, char32_t& codePoint) {
  std::uint32_t unit = 0;
  if (textInput.dispatching) {
    if (textInput.taken) {
      return false;
    }
    textInput.taken = true;
    unit = textInput.unit;
  } else {
    const auto byte = static_cast<std::uint32_t>(ansiCharacter & 0xFFu);
    if (byte < 0x80) {
      unit = byte;
    } else {
      const char narrow = static_cast<char>(byte);
      wchar_t wide = 0;
      if (sys().MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &narrow, 1, &wide, 1) != 1) {
        return false;
      }
      unit = static_cast<std::uint32_t>(wide);
    }
  }
  return joinUtf16(textInput.pendingHigh, unit, codePoint);
}

}  // namespace velmora
