// The yardstick: a hand-written 32-bit Win32 OpenGL program that does what the framework does for
// a default application, and nothing more: one window class, a window whose client area is half the
// screen, a pixel format, a temporary legacy context to reach wglCreateContextAttribsARB, a 4.2
// core forward-compatible context, and a PeekMessageA loop that sets the viewport, clears and
// swaps. With "samples N" it takes a multisample pixel format instead, with the attributes the
// framework asks for, through wglChoosePixelFormatARB: the yardstick for a multisampled program.
#include <windows.h>

#include <GL/gl.h>
#include <versionhelpers.h>

#include <cstdio>
#include <cstdlib>

#include "BenchHarness.h"

namespace {

// Declared here: Visual Studio ships no wglext.h.
using CreateContextAttribsFunction = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using SwapIntervalFunction = BOOL(WINAPI*)(int);
using ChoosePixelFormatFunction = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);

constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextFlags = 0x2094;
constexpr int kContextProfileMask = 0x9126;
constexpr int kForwardCompatibleBit = 0x0002;
constexpr int kCoreProfileBit = 0x0001;

constexpr int kDrawToWindow = 0x2001;
constexpr int kAcceleration = 0x2003;
constexpr int kFullAcceleration = 0x2027;
constexpr int kDoubleBuffer = 0x2011;
constexpr int kColorBits = 0x2014;
constexpr int kAlphaBits = 0x201B;
constexpr int kDepthBits = 0x2022;
constexpr int kStencilBits = 0x2023;
constexpr int kSampleBuffers = 0x2041;
constexpr int kSamples = 0x2042;

constexpr DWORD kExStyle = WS_EX_OVERLAPPEDWINDOW;
constexpr DWORD kStyle =
    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

int clientWidth = 0;
int clientHeight = 0;

template <typename Function>
Function procAddress(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

// The latency run's recorder; null in other runs.
bench::KeyLatencyRecorder* latency = nullptr;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (latency != nullptr && wParam == VK_SPACE) {
        latency->seen("raw");
      }
      break;
    case WM_KEYUP:
      if (latency != nullptr && wParam == VK_SPACE) {
        latency->released();
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (latency != nullptr) {
        latency->focused(message == WM_SETFOCUS);
      }
      break;
    case bench::KeyLatencyRecorder::kTakeFocusMessage:
      bench::KeyLatencyRecorder::takeFocus(window);
      return 0;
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
int runLoop(HDC deviceContext, bench::FrameProbe& probe, bool keyStates) {
  MSG message = {};
  BYTE keys[256];
  for (;;) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        return static_cast<int>(message.wParam);
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (keyStates) {
      // The framework's input snapshot: the mouse's three buttons, then the keyboard's table.
      GetKeyState(VK_LBUTTON);
      GetKeyState(VK_RBUTTON);
      GetKeyState(VK_MBUTTON);
      GetKeyboardState(keys);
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

PIXELFORMATDESCRIPTOR legacyDescriptor() {
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof descriptor;
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 16;
  descriptor.iLayerType = PFD_MAIN_PLANE;
  return descriptor;
}

// The main window's descriptor, exactly the framework's: the legacy one, and desktop composition
// support from major version 6 of the system on, so that both sides ask the driver the same
// question and the comparison does not rest on a driver answering two questions alike.
PIXELFORMATDESCRIPTOR mainDescriptor() {
  PIXELFORMATDESCRIPTOR descriptor = legacyDescriptor();
  if (IsWindowsVistaOrGreater()) {
    descriptor.dwFlags |= PFD_SUPPORT_COMPOSITION;
  }
  return descriptor;
}

// The first format with `samples` samples that wglChoosePixelFormatARB offers for the target; the
// function is reached through a legacy context on a hidden window of its own, since a window's
// format can be set only once.
int chooseMultisampleFormat(HINSTANCE instance, HDC target, int samples) {
  HWND helper =
      CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
  if (helper == nullptr) {
    fail("CreateWindowExA (helper)");
  }
  HDC helperContext = GetDC(helper);
  PIXELFORMATDESCRIPTOR descriptor = legacyDescriptor();
  if (!SetPixelFormat(helperContext, ChoosePixelFormat(helperContext, &descriptor), &descriptor)) {
    fail("SetPixelFormat (helper)");
  }
  HGLRC legacy = wglCreateContext(helperContext);
  wglMakeCurrent(helperContext, legacy);
  const auto choose = procAddress<ChoosePixelFormatFunction>("wglChoosePixelFormatARB");
  const int attributes[] = {kDrawToWindow,
                            1,
                            kAcceleration,
                            kFullAcceleration,
                            kColorBits,
                            24,
                            kAlphaBits,
                            8,
                            kDepthBits,
                            24,
                            kStencilBits,
                            8,
                            kDoubleBuffer,
                            1,
                            kSampleBuffers,
                            1,
                            kSamples,
                            samples,
                            0};
  int format = 0;
  UINT count = 0;
  if (choose == nullptr || !choose(target, attributes, nullptr, 1, &format, &count) || count == 0) {
    format = 0;
  }
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(legacy);
  ReleaseDC(helper, helperContext);
  DestroyWindow(helper);
  return format;
}

// GDI+ started as the framework's run starts it (version 1, its background thread), loaded at run
// time so that the baseline without the option does not load the library at all.
void startGdiplus() {
  struct StartupInput {
    UINT32 version = 1;
    void* debugCallback = nullptr;
    BOOL suppressBackgroundThread = FALSE;
    BOOL suppressExternalCodecs = FALSE;
  };
  using StartupFunction = int(WINAPI*)(ULONG_PTR*, const StartupInput*, void*);
  HMODULE library = LoadLibraryA("gdiplus.dll");
  const auto startup = library == nullptr
                           ? nullptr
                           : reinterpret_cast<StartupFunction>(reinterpret_cast<void (*)()>(
                                 GetProcAddress(library, "GdiplusStartup")));
  if (startup == nullptr) {
    fail("GdiplusStartup");
  }
  static ULONG_PTR token = 0;
  const StartupInput input;
  startup(&token, &input, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::int64_t start = bench::now();
  const bench::Options options = bench::parseOptions(__argc, __argv);
  bench::FrameProbe probe(start, options);
  if (options.mode == bench::Mode::kLatency) {
    latency = &probe.latency();
  }

  if (options.gdiplus) {
    startGdiplus();
  }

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
  PIXELFORMATDESCRIPTOR descriptor = mainDescriptor();
  int format = ChoosePixelFormat(deviceContext, &descriptor);
  if (options.samples > 0) {
    format = chooseMultisampleFormat(instance, deviceContext, options.samples);
    if (format == 0) {
      fail("no multisample pixel format");
    }
    DescribePixelFormat(deviceContext, format, sizeof descriptor, &descriptor);
  }
  if (!SetPixelFormat(deviceContext, format, &descriptor)) {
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

  const int exitCode = runLoop(deviceContext, probe, options.keyStates);
  if (options.mode == bench::Mode::kLoop) {
    bench::recordMemoryFigures(options);
  }
  wglMakeCurrent(deviceContext, nullptr);
  wglDeleteContext(context);
  ReleaseDC(window, deviceContext);
  UnregisterClassA(windowClass.lpszClassName, instance);
  bench::printFigures();
  return exitCode;
}
