// The system clipboard's text, as UTF-8. Call from the program's window thread, at any time after
// start-up (in onInit, onUpdate, a key handler ...).
#pragma once

#include <string>

namespace velmora {

// The clipboard's text as UTF-8, without its terminating NUL; empty when the clipboard holds no
// text or cannot be opened (another program may be holding it open). Text that is not valid UTF-16
// (a lone surrogate) comes with U+FFFD in its place.
std::string clipboardText();

// Puts `utf8` (NUL-terminated) on the clipboard as its only text, so that every program can paste
// it. False, with the clipboard left as it was, for null, for bytes that are not valid UTF-8
// (overlong forms, surrogates and values beyond U+10FFFF included), and when the text cannot be
// converted or the clipboard cannot be opened; false as well when the platform refuses the text
// after the clipboard was emptied.
bool setClipboardText(const char* utf8);

}  // namespace velmora
