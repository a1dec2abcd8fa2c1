#include "wgl/DummyGLWindow.h"

#include <exception>

#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace velmora {

namespace {

constexpr char kClassName[] = "DummyGLWindowClass";

// The instance whose window the procedure serves; set just before its window is created and kept
// until its destroy() has run. Only one DummyGLWindow exists at a time.
DummyGLWindow* servedInstance = nullptr;

// Set when WM_CREATE refused the window. Its WM_DESTROY then posts no quit message: no destroy()
// pump would take it, and a quit message left in the queue would end the application's frame loop
// or close its next message box.
bool creationRefused = false;

// Set once this window's WM_DESTROY has posted the quit message that ends the pump.
bool ownQuitPosted = false;

// A quit message that is not this window's own (the application's, posted before or during the
// query) reached the pump or stood in the way of its own: the pump sets it aside, and destroy()
// posts it again with its code. The platform keeps one quit flag, so the later of two quit
// requests would overwrite the earlier's code.
bool applicationQuitHeld = false;
WPARAM applicationQuitCode = 0;

void setAsideApplicationQuit(WPARAM code) {
  applicationQuitHeld = true;
  applicationQuitCode = code;
}

PIXELFORMATDESCRIPTOR queryPixelFormat() {
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 16;
  descriptor.iLayerType = PFD_MAIN_PLANE;
  return descriptor;
}

void postQuitUnlessRefused() {
  if (!creationRefused) {
    MSG pending = {};
    while (sys().PeekMessageA(&pending, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
      setAsideApplicationQuit(pending.wParam);
    }
    sys().PostQuitMessage(0);
    ownQuitPosted = true;
  }
}

}  // namespace

bool DummyGLWindow::create() {
  previousContext = sys().wglGetCurrentContext();
  previousDeviceContext = sys().wglGetCurrentDC();

  windowClass = {};
  windowClass.cbSize = sizeof(WNDCLASSEXA);
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = &DummyGLWindow::windowProc;
  windowClass.hInstance = sys().GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kClassName;
  if (sys().RegisterClassExA(&windowClass) == 0) {
    return false;
  }

  servedInstance = this;
  creationRefused = false;
  ownQuitPosted = false;
  window = sys().CreateWindowExA(0, kClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) {
    return false;
  }

  PIXELFORMATDESCRIPTOR descriptor = queryPixelFormat();
  const int format = sys().ChoosePixelFormat(deviceContext, &descriptor);
  if (!sys().SetPixelFormat(deviceContext, format, &descriptor)) {
    return false;
  }

  renderContext = sys().wglCreateContext(deviceContext);
  if (renderContext == nullptr) {
    return false;
  }
  return sys().wglMakeCurrent(deviceContext, renderContext) != FALSE;
}

void DummyGLWindow::destroy() {
  if (window != nullptr) {
    // The close message takes the default path to DestroyWindow; WM_DESTROY releases the context
    // and the device context and posts the quit message that ends this pump. A full queue refuses
    // the close message: the window is then destroyed at once, and the pump still ends with that
    // quit message instead of waiting for ever.
    if (!sys().PostMessageA(window, WM_CLOSE, 0, 0)) {
      sys().DestroyWindow(window);
    }
    MSG message = {};
    BOOL taken = FALSE;
    // GetMessageA gives -1 when it fails; read as a message, that would spin here for ever.
    while ((taken = sys().GetMessageA(&message, nullptr, 0, 0)) != 0 || !ownQuitPosted) {
      if (taken < 0) {
        break;
      }
      if (taken == 0) {
        // A quit before this window's own is the application's.
        setAsideApplicationQuit(message.wParam);
        continue;
      }
      sys().TranslateMessage(&message);
      sys().DispatchMessageA(&message);
    }
    if (taken == 0) {
      // A quit message posted as a message comes ahead of the own quit, which then still waits;
      // one posted as a request after the own quit merged with it, and the own quit's code is 0.
      MSG ownQuit = {};
      if (sys().PeekMessageA(&ownQuit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ||
          message.wParam != 0) {
        setAsideApplicationQuit(message.wParam);
      }
    }
    if (taken < 0) {
      // The queue cannot be read: destroy the window directly and drop the quit message that its
      // destruction posts, which no pump will take now.
      sys().DestroyWindow(window);
      sys().PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    window = nullptr;
  }
  if (previousContext != nullptr) {
    sys().wglMakeCurrent(previousDeviceContext, previousContext);
  }
  sys().UnregisterClassA(kClassName, windowClass.hInstance);
  if (servedInstance == this) {
    servedInstance = nullptr;
  }
  if (applicationQuitHeld) {
    applicationQuitHeld = false;
    sys().PostQuitMessage(static_cast<int>(applicationQuitCode));
  }
  rethrowWindowProcException();
}

LRESULT CALLBACK DummyGLWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  DummyGLWindow* instance = servedInstance;
  try {
    if (instance != nullptr) {
      switch (message) {
        case WM_CREATE:
          instance->deviceContext = sys().GetDC(window);
          if (instance->deviceContext == nullptr) {
            creationRefused = true;
            return -1;
          }
          return sys().DefWindowProcA(window, message, wParam, lParam);

        case WM_DESTROY:
          if (instance->deviceContext != nullptr) {
            if (instance->renderContext != nullptr) {
              sys().wglMakeCurrent(instance->deviceContext, nullptr);
              sys().wglDeleteContext(instance->renderContext);
              instance->renderContext = nullptr;
            }
            sys().ReleaseDC(window, instance->deviceContext);
            instance->deviceContext = nullptr;
          }
          postQuitUnlessRefused();
          return 0;
      }
    }
    return sys().DefWindowProcA(window, message, wParam, lParam);
  } catch (...) {
    // Nothing may unwind through the platform's frames; destroy() rethrows it.
    holdWindowProcException(std::current_exception());
    if (instance != nullptr && message == WM_CREATE) {
      creationRefused = true;
      return -1;
    }
    if (instance != nullptr && message == WM_DESTROY) {
      // The pump in destroy() waits for this message.
      postQuitUnlessRefused();
    }
    return 0;
  }
}

}  // namespace velmora
