#include "support/OtherWindow.h"

namespace velmora {

namespace {

constexpr char kClassName[] = "VelmoraTestOtherWindow";

}  // namespace

OtherWindow::OtherWindow() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &::DefWindowProcA;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kClassName;
  // Already registered by an earlier object of the same program: the registration stays.
  ::RegisterClassExA(&windowClass);
  window_ = ::CreateWindowExA(0, kClassName, "other", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr,
                              nullptr, windowClass.hInstance, nullptr);
  ::ShowWindow(window_, SW_SHOW);
  ::SetForegroundWindow(window_);
  ::SetActiveWindow(window_);
}

OtherWindow::~OtherWindow() { ::DestroyWindow(window_); }

}  // namespace velmora
