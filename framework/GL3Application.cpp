// The application object: its defaults, the base hooks and the run sequence with its two handlers.
#include "GL3Application.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <exception>

#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"
#include "wgl/ExtensionRegistry.h"
#include "wgl/WGL_EXT_swap_control.h"

namespace velmora {

namespace {

constexpr GLbitfield kClearMask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
constexpr char kUnhandledExceptionCaption[] = "GL3Application Unhandled Exception";
// One line of the log, prefix and line break included; a longer text is cut.
constexpr int kFrameworkMessageCapacity = 256;

// What a window procedure held after run's last rethrow point (while the failure box was up, say)
// ends with the run, on every way out, instead of surfacing in a later framework call.
struct HeldExceptionDrop {
  HeldExceptionDrop() = default;
  HeldExceptionDrop(const HeldExceptionDrop&) = delete;
  HeldExceptionDrop& operator=(const HeldExceptionDrop&) = delete;
  ~HeldExceptionDrop() { dropWindowProcException(); }
};

}  // namespace

GL3Application::GL3Application() : moduleHandle(sys().GetModuleHandleA(nullptr)) {
  windowClass.cbSize = sizeof(WNDCLASSEXA);
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &GL3Application::staticWindowProc;
  windowClass.hInstance = moduleHandle;
  windowClass.hIcon = sys().LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = sys().LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "GL3ApplicationWindowClass";
}

GL3Application::~GL3Application() = default;

void GL3Application::onInit(int, char**) {}

void GL3Application::onRender() {
  sys().glViewport(0, 0, clientWidth, clientHeight);
  sys().glClearColor(0.3f, 0.5f, 0.9f, 0.0f);
  sys().glClear(kClearMask);
}

void GL3Application::onShutdown() {}

bool GL3Application::onAnyWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void GL3Application::onKey(const KeyEvent&) {}

void GL3Application::onMouseButton(MouseButton, bool, std::int32_t, std::int32_t) {}

void GL3Application::onScroll(float, float) {}

void GL3Application::onText(char32_t) {}

void GL3Application::onFrame(float) {}

void GL3Application::onUpdate(float) {}

LRESULT GL3Application::onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return sys().DefWindowProcA(window, message, wParam, lParam);
}

void GL3Application::onGLDebugMessage(unsigned, unsigned, unsigned, unsigned, const char*) {}

void GL3Application::onResize(int, int) {}

void GL3Application::onFrameworkMessage(int level, const char* text) {
  char line[kFrameworkMessageCapacity + 32];
  snprintf(line, sizeof line, "velmora %s: %s\n",
           level == frameworkWarning ? "warning" : "information", text);
  sys().OutputDebugStringA(line);
}

void GL3Application::reportFrameworkMessage(int level, const char* format, ...) {
  char text[kFrameworkMessageCapacity];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  onFrameworkMessage(level, text);
}

float GL3Application::frameSeconds() const { return frameClock.latestFrameSeconds; }

double GL3Application::elapsedSeconds() const { return frameClock.latestElapsedSeconds; }

bool GL3Application::setSwapInterval(int interval) {
  // Adaptive sync is a negative interval only drivers with the tear extension understand.
  if (interval == -1 && !hasExtension("WGL_EXT_swap_control_tear")) {
    reportFrameworkMessage(frameworkWarning,
                           "swap interval -1 not set: WGL_EXT_swap_control_tear is not listed");
    return false;
  }
  if (swapIntervalIfOffered(interval)) {
    return true;
  }
  if (swapIntervalOffered()) {
    reportFrameworkMessage(frameworkWarning, "wglSwapIntervalEXT(%d) refused", interval);
  } else {
    reportFrameworkMessage(frameworkWarning,
                           "swap interval %d not set: the driver offers no wglSwapIntervalEXT",
                           interval);
  }
  return false;
}

bool GL3Application::setWindowTitle(const char* title) {
  // WM_SETTEXT runs the window procedure inside this call.
  return callRunningWindowProc(sys().SetWindowTextA, window, title) != FALSE;
}

int GL3Application::showMessageBox(const char* text, const char* caption, UINT type) {
  return callRunningWindowProc(sys().MessageBoxA, window, text, caption, type);
}

void GL3Application::requestClose(int code) {
  exitCode = code;
  if (window != nullptr) {
    closeRequests.applicationAsked = true;
    sys().PostMessageA(window, WM_CLOSE, 0, 0);
  }
}

void GL3Application::requestRedraw() { redrawRequested = true; }

void GL3Application::wakeUp() {
  const HWND target = wakeTarget;
  if (target != nullptr) {
    sys().PostMessageA(target, WM_NULL, 0, 0);
  }
}

int GL3Application::run() {
  const HeldExceptionDrop dropHeldOnExit;
  // GDI+ brackets the whole run; its status is not examined.
  ULONG_PTR token = 0;
  const Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, nothing suppressed
  const Gdiplus::Status gdiplus = sys().GdiplusStartup(&token, &input, nullptr);

  int result = 0;
  try {
    // Inside the handler, so that a throwing log hook ends the run like any other hook.
    if (gdiplus != Gdiplus::Ok) {
      reportFrameworkMessage(frameworkWarning, "GdiplusStartup failed with status %d",
                             static_cast<int>(gdiplus));
    }
    if (createMainWindow()) {
      try {
        createGLContext();
        onInit(__argc, __argv);
        result = runFrameLoop();
        onShutdown();
      } catch (...) {
        // The hook runs on every failure path, a second time if it was the thrower.
        onShutdown();
        throw;
      }
      destroyGLContext();
    } else {
      result = 1;
    }
  } catch (const std::exception& e) {
    destroyGLContext();
    sys().MessageBoxA(nullptr, e.what(), kUnhandledExceptionCaption, MB_OK | MB_ICONERROR);
    result = 1;
  }

  // The window that showed it is gone by now, or was never made.
  releaseWindowIcon();
  sys().GdiplusShutdown(token);
  return result;
}

}  // namespace velmora
