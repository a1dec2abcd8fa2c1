// A plain top-level window of the test's own, shown and brought to the foreground on creation, so
// that the main window loses activation as it would to another program; destroyed with the object.
#pragma once

#include <windows.h>

namespace velmora {

class OtherWindow {
 public:
  OtherWindow();
  ~OtherWindow();
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;

  HWND handle() const { return window_; }

 private:
  HWND window_ = nullptr;
};

}  // namespace velmora
