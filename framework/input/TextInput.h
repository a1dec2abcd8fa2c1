// Text as Unicode for the ANSI main window. The window keeps its ANSI class and procedure, so
// WM_CHAR reaches it (lastChar, onWindowMessage) in the code page as before; the frame loop takes
// the characters that a key press produced with the wide-character calls instead, so that their
// UTF-16 code units are known while the procedure handles them.
#pragma once

#include <windows.h>

namespace velmora {

// Takes the characters that translating a key-down posted to `window` (WM_CHAR and WM_DEADCHAR)
// as UTF-16 and dispatches each; the ANSI procedure gets them converted, as it would from the
// ANSI calls. Called by the frame loop after it dispatched a key-down of the main window.
void dispatchCharactersAsUnicode(HWND window);

// For the procedure's WM_CHAR: true with the code point it completes, when it completes one that
// is text. A character dispatched by dispatchCharactersAsUnicode yields its UTF-16 unit (a code
// page that makes two bytes of it gives two WM_CHAR, of which the first carries it); one that
// arrived otherwise (sent, posted, pumped by a modal loop) is converted from the code page.
bool textCodePointOf(WPARAM ansiCharacter, char32_t& codePoint);

}  // namespace velmora
