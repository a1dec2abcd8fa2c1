/*
 * Builds a small window with its own device context and OpenGL context, and takes them down in
 * reverse order. The window procedure reaches the object through the window's user data to log
 * messages and hold the requested exception.
 */
#include "support/TestGLWindow.h"

#include <stdexcept>

#include "platform/WindowProcException.h"

namespace velmora {

namespace {

constexpr char kClassName[] = "TestGLWindowClass";

}  // namespace

TestGLWindow::TestGLWindow() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  // Gives the window one private device context for its lifetime, so the pixel format and the
  // context stay tied to the same handle.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = &TestGLWindow::windowProc;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExA(&windowClass);
  window = ::CreateWindowExA(0, kClassName, "test", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                             nullptr, windowClass.hInstance, nullptr);
  ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  deviceContext = ::GetDC(window);
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof descriptor;
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 16;
  ::SetPixelFormat(deviceContext, ::ChoosePixelFormat(deviceContext, &descriptor), &descriptor);
  context = ::wglCreateContext(deviceContext);
}

TestGLWindow::~TestGLWindow() {
  // Released only if it is this window's context; another one the test made current stays so.
  if (::wglGetCurrentContext() == context) {
    ::wglMakeCurrent(nullptr, nullptr);
  }
  ::wglDeleteContext(context);
  ::ReleaseDC(window, deviceContext);
  ::DestroyWindow(window);
  ::UnregisterClassA(kClassName, ::GetModuleHandleA(nullptr));
}

bool TestGLWindow::makeCurrent() {
  return context != nullptr && ::wglMakeCurrent(deviceContext, context) != FALSE;
}

LRESULT CALLBACK TestGLWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until the constructor stores the pointer, so messages sent during creation get default
  // handling.
  auto* self = reinterpret_cast<TestGLWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self != nullptr && message >= WM_APP) {
    self->messagesReceived.push_back(message);
    if (message == self->messageThatThrows) {
      // Held, not thrown, because an exception must not unwind through the system code that called
      // this procedure.
      holdWindowProcException(
          std::make_exception_ptr(std::runtime_error("held by the test window")));
    }
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace velmora
