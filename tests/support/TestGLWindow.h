// A never-shown window of the test's own with a legacy context, standing in for the application's
// main window and context. It records the messages it receives and can hold an exception for one
// message, as the main window's procedure does.
#pragma once

#include <windows.h>

#include <vector>

namespace velmora {

class TestGLWindow {
 public:
  TestGLWindow();
  ~TestGLWindow();
  TestGLWindow(const TestGLWindow&) = delete;
  TestGLWindow& operator=(const TestGLWindow&) = delete;

  // Makes the window's context current on its device context.
  bool makeCurrent();

  HWND window = nullptr;
  HDC deviceContext = nullptr;
  HGLRC context = nullptr;
  std::vector<UINT> messagesReceived;  // WM_APP and above
  UINT messageThatThrows = 0;          // its procedure holds a std::runtime_error for this one

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace velmora
