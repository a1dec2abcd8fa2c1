// The system clipboard's text, as UTF-8. Call from the program's window thread, at any time after
// start-up (in onInit, onUpdate, a key handler ...).
#pragma once

#include <string>

namespace velmora {

// The clipboard's text as UTF-8, without its terminating NUL; empty when the clipboard holds no
// text or cannot be opened. Text that is not valid UTF-16 (a lone surrogate) comes with U+FFFD in
// its place. A clipboard that another program holds open is tried again for a moment (pauses of
// 1 to 32 ms, 63 ms of sleep in all) before it counts as unopened. A program that owns the
// clipboard and promised its text for later is asked first whether it still answers; when it does
// not within a second (it hangs), the result is empty, as for no text, instead of a wait on that
// program.
// Thread: the window's (run()'s). Failure: empty, never an exception from the platform.
std::string clipboardText();

// Puts `utf8` (NUL-terminated) on the clipboard as its only text, so that every program can paste
// it. False, with the clipboard left as it was, for null, for bytes that are not valid UTF-8
// (overlong forms, surrogates and values beyond U+10FFFF included), and when the text cannot be
// converted or the clipboard cannot be opened (tried again for a moment, as for reading); false as
// well when the platform refuses the text after the clipboard was emptied. The text is the main
// window's while it lives, else a hidden window's that the framework makes for the call.
// Thread: the window's (run()'s). Failure: false, as above.
bool setClipboardText(const char* utf8);

}  // namespace velmora
