/*
 * Hands each character's UTF-16 unit from the message loop to the window procedure through one
 * shared record. The loop fills it just before dispatching, and the procedure's nested call to the
 * second function takes the unit out. The joiner outlives each call, so units must be fed in
 * arrival order.
 */
#include "input/TextInput.h"

#include <cstdint>

#include "input/InputEventsLogic.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace velmora {

namespace {

struct WideCharacterInDispatch {
  bool active = false;
  bool taken = false;
  std::uint32_t unit = 0;
};

WideCharacterInDispatch inDispatch;
Utf16Joiner joiner;

}  // namespace

void dispatchCharactersAsUnicode(HWND window) {
  MSG character = {};
  while (sys().PeekMessageW(&character, window, WM_CHAR, WM_DEADCHAR, PM_REMOVE)) {
    // A WM_DEADCHAR is dispatched as well, but leaves the record inactive.
    inDispatch.active = character.message == WM_CHAR;
    inDispatch.taken = false;
    inDispatch.unit = static_cast<std::uint32_t>(character.wParam & 0xFFFFu);
    // Marked done before the held exception, if any, comes out of the call.
    callRunningWindowProc([&character] {
      sys().DispatchMessageW(&character);
      inDispatch.active = false;
    });
  }
}

bool textCodePointOf(WPARAM ansiCharacter, char32_t& codePoint) {
  std::uint32_t unit = 0;
  if (inDispatch.active) {
    if (inDispatch.taken) {
      return false;
    }
    inDispatch.taken = true;
    unit = inDispatch.unit;
  } else {
    const auto byte = static_cast<std::uint32_t>(ansiCharacter & 0xFFu);
    if (byte < 0x80) {
      unit = byte;
    } else {
      const char narrow = static_cast<char>(byte);
      wchar_t wide = 0;
      // A lone lead byte of a double-byte code page fails here and never reaches the joiner.
      if (sys().MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &narrow, 1, &wide, 1) != 1) {
        return false;
      }
      unit = static_cast<std::uint32_t>(wide);
    }
  }
  // A surrogate pair takes two calls: 0xD83D completes nothing, then 0xDE00 gives U+1F600.
  return joiner.feed(unit, codePoint);
}

}  // namespace velmora
