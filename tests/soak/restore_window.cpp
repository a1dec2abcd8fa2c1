// Does what a taskbar button does for the first visible top-level window whose title contains the
// given text: restores it when it is minimised and makes it the foreground window. The soak uses it
// to bring the demo back after another window took the focus: a minimised full-screen window
// cannot be activated from the X side (Wine refuses focus to a minimised window, and on a display
// with no window manager its icon answers no click). Prints what it did; exit code 1 when no such
// window exists.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

struct Search {
  const wchar_t* text;
  HWND found;
};

BOOL CALLBACK visit(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<Search*>(parameter);
  wchar_t title[256] = {};
  if (IsWindowVisible(window) && GetWindowTextW(window, title, 256) > 0 &&
      std::wcsstr(title, search.text) != nullptr) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fwprintf(stderr, L"usage: restore_window TITLE-TEXT\n");
    return 2;
  }
  Search search = {argv[1], nullptr};
  EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) {
    std::wprintf(L"no window\n");
    return 1;
  }
  const bool minimised = IsIconic(search.found) != FALSE;
  if (minimised) {
    ShowWindow(search.found, SW_RESTORE);
  }
  const bool foreground = SetForegroundWindow(search.found) != FALSE;
  std::wprintf(L"%ls%ls\n", minimised ? L"restored, " : L"",
               foreground ? L"foreground" : L"not foreground");
  return 0;
}
