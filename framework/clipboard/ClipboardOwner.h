// The window the clipboard is opened with: the platform makes the window that opened it the
// owner of what it then puts there, and refuses the text of an owner that is no window.
#pragma once

#include <windows.h>

namespace velmora {

// The main window names itself once it is created and withdraws (null) as it is destroyed. While
// none is named, each use of the clipboard opens it with a hidden message-only window of its own.
void setClipboardOwnerWindow(HWND window);

}  // namespace velmora
