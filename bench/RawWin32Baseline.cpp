// The yardstick: a hand-written 32-bit Win32 OpenGL program that does what the framework does for
// a default application, and nothing more: one window class, a window whose client area is half the
// screen, a pixel format, a temporary legacy context to reach wglCreateContextAttribsARB, a 4.2
// core forward-compatible context, and a PeekMessageA loop that sets the viewport, clears and
// swaps.
#include <windows.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "BenchHarness.h"

namespace {

// Declared here: Visual Studio ships no wglext.h.
using CreateContextAttribsFunction = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using SwapIntervalFunction = BOOL(WINAPI*)(int);

constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextFlags = 0x2094;
constexpr int kContextProfileMask = 0x9126;
constexpr int kForwardCompatibleBit = 0x0002;
constexpr int kCoreProfileBit = 0x0001;

constexpr DWORD kExStyle = WS_EX_OVERLAPPEDWINDOW;
constexpr DWORD kStyle =
    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

int clientWidth = 0;
int clientHeight = 0;

template <typename Function>
Function procAddress(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      clientWidth = LOWORD(lParam);
      clientHeight = HIWORD(lParam);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    // No window menu from the keyboard, as in any full-window GL program.
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return 0;
    case WM_SYSCOMMAND:
      if (wParam == SC_KEYMENU) {
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Drains the queue, then draws and presents one frame, until the quit message; returns its code.
int runLoop(HDC deviceContext, bench::FrameProbe& probe) {
  MSG message = {};
  for (;;) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        return static_cast<int>(message.wParam);
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    glViewport(0, 0, clientWidth, clientHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SwapBuffers(deviceContext);
    probe.afterPresent();
  }
}

[[noreturn]] void fail(const char* what) {
  std::printf("error %s\n", what);
  std::fflush(stdout);
  std::exit(2);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::int64_t start = bench::now();
  const bench::Options options = bench::parseOptions(__argc, __argv);
  bench::FrameProbe probe(start, options);

  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "BaselineWindowClass";
  if (!RegisterClassExA(&windowClass)) {
    fail("RegisterClassExA");
  }

  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int width = screenWidth / 2;
  const int height = screenHeight / 2;
  RECT rect = {(screenWidth - width) / 2, (screenHeight - height) / 2, 0, 0};
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
  HWND window = CreateWindowExA(kExStyle, windowClass.lpszClassName, "Baseline", kStyle, rect.left,
                                rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                nullptr, instance, nullptr);
  if (window == nullptr) {
    fail("CreateWindowExA");
  }
  probe.setWindow(window);

  HDC deviceContext = GetDC(window);
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof descriptor;
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 16;
  descriptor.iLayerType = PFD_MAIN_PLANE;
  if (!SetPixelFormat(deviceContext, ChoosePixelFormat(deviceContext, &descriptor), &descriptor)) {
    fail("SetPixelFormat");
  }

  HGLRC temporary = wglCreateContext(deviceContext);
  wglMakeCurrent(deviceContext, temporary);
  const auto createContextAttribs =
      procAddress<CreateContextAttribsFunction>("wglCreateContextAttribsARB");
  if (createContextAttribs == nullptr) {
    fail("wglCreateContextAttribsARB");
  }
  const int attributes[] = {kContextMajorVersion,
                            4,
                            kContextMinorVersion,
                            2,
                            kContextFlags,
                            kForwardCompatibleBit,
                            kContextProfileMask,
                            kCoreProfileBit,
                            0};
  HGLRC context = createContextAttribs(deviceContext, nullptr, attributes);
  wglMakeCurrent(deviceContext, nullptr);
  wglDeleteContext(temporary);
  if (context == nullptr || !wglMakeCurrent(deviceContext, context)) {
    fail("4.2 context");
  }
  if (const auto swapInterval = procAddress<SwapIntervalFunction>("wglSwapIntervalEXT")) {
    swapInterval(0);
  }
  glClearColor(0.3f, 0.5f, 0.9f, 0.0f);

  ShowWindow(window, SW_SHOWDEFAULT);
  UpdateWindow(window);

  const int exitCode = runLoop(deviceContext, probe);
  if (options.mode == bench::Mode::kLoop) {
    bench::recordMemoryFigures();
  }
  wglMakeCurrent(deviceContext, nullptr);
  wglDeleteContext(context);
  ReleaseDC(window, deviceContext);
  UnregisterClassA(windowClass.lpszClassName, instance);
  bench::printFigures();
  return exitCode;
}
