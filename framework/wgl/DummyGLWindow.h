// A hidden window with a legacy OpenGL context, current while the driver is asked about extensions
// and pixel formats before the application has a context of its own. Every instance registers the
// same window class, so at most one of them is made at a time.
#pragma once

#include <windows.h>

namespace velmora {

class DummyGLWindow {
 public:
  // True when the window, its pixel format and its legacy context exist and the context is current.
  // A false result leaves what was made before the failing step; destroy() removes it.
  bool create();

  // Removes whatever create() made and makes the previously current context (or none) current
  // again. Its message pump dispatches every message of the thread, so it ends by rethrowing an
  // exception that a window procedure held meanwhile. It takes only its own quit message: one the
  // application posted before or meanwhile is left pending again, with its code.
  void destroy();

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window = nullptr;
  HDC deviceContext = nullptr;
  HGLRC renderContext = nullptr;
  WNDCLASSEXA windowClass = {};
  HGLRC previousContext = nullptr;
  HDC previousDeviceContext = nullptr;
};

}  // namespace velmora
