// The one table of every operating-system, GDI, WGL, OpenGL, GDI+ and run-time call the framework
// makes. Product code calls through sys().Name(...); a test swaps one entry for a scope with
// ScopedOverride and every other call stays real. Each entry keeps the exact type of the function
// it stands for, calling convention included: a stdcall function called through a cdecl pointer
// corrupts the stack in a 32-bit build.
#pragma once

#include <windows.h>

#include <GL/gl.h>
#include <gdiplus.h>
#include <shellapi.h>

#include <assert.h>

// GDI+ declares its two calls in its namespace; the table names every row from the global one.
using Gdiplus::GdiplusShutdown;
using Gdiplus::GdiplusStartup;

namespace velmora {

// The pointer-sized window-long pair is a macro for the 32-bit pair in a 32-bit build, so it has
// rows of its own only in a 64-bit one; written sys().GetWindowLongPtrA it is the same call either
// way.
#ifdef _WIN64
#define VELMORA_WINDOW_LONG_PTR_CALLS(X) X(GetWindowLongPtrA) X(SetWindowLongPtrA)
#else
#define VELMORA_WINDOW_LONG_PTR_CALLS(X)
#endif

// GetVersionExA is deprecated in the Windows SDK from 8.1 on, but it is the call start-up makes:
// its row alone is exempt from the deprecation warning, which Visual Studio and clang would raise
// wherever the table is defined.
#if defined(_MSC_VER) && !defined(__clang__)
#define VELMORA_DEPRECATED_ROW(row) \
  __pragma(warning(push)) __pragma(warning(disable : 4996)) row __pragma(warning(pop))
#elif defined(__clang__)
#define VELMORA_DEPRECATED_ROW(row)                                     \
  _Pragma("clang diagnostic push")                                      \
      _Pragma("clang diagnostic ignored \"-Wdeprecated-declarations\"") \
          row _Pragma("clang diagnostic pop")
#else
#define VELMORA_DEPRECATED_ROW(row) row
#endif

// X(name) for every row, grouped by the library that provides it.
// clang-format off
#define VELMORA_PLATFORM_CALLS(X)                                                                  \
  /* USER32: classes and windows */                                                                \
  X(RegisterClassExA) X(UnregisterClassA) X(CreateWindowExA) X(DefWindowProcA) X(DestroyWindow)    \
  X(ShowWindow) X(UpdateWindow) X(MoveWindow) X(SetWindowPos) X(GetWindowRect) X(GetClientRect)    \
  X(AdjustWindowRectEx) X(SetRect) X(GetSystemMetrics) X(GetWindowLongA) X(SetWindowLongA)         \
  X(IsIconic) X(GetForegroundWindow)                                                               \
  X(IsZoomed) X(SetForegroundWindow) X(BringWindowToTop) X(SetFocus) X(FlashWindowEx)              \
  X(SendMessageA) X(CreateIconIndirect) X(DestroyIcon) X(WindowFromPoint) X(GetCursor)             \
  X(TrackMouseEvent)                                                                               \
  VELMORA_WINDOW_LONG_PTR_CALLS(X)                                                                 \
  X(SetWindowTextA) X(LoadIconA) X(LoadCursorA) X(MessageBoxA) X(GetDC) X(ReleaseDC)               \
  /* USER32: messages and input */                                                                 \
  X(PeekMessageA) X(GetMessageA) X(WaitMessage) X(TranslateMessage) X(DispatchMessageA)            \
  X(PostMessageA) X(PostQuitMessage) X(ShowCursor) X(GetKeyboardState) X(GetKeyState)              \
  X(GetAsyncKeyState) X(MsgWaitForMultipleObjectsEx) X(InSendMessageEx) X(GetMessageTime)          \
  X(RegisterRawInputDevices) X(GetRawInputData) X(PeekMessageW) X(DispatchMessageW)                \
  X(ClipCursor) X(GetClipCursor) X(SetCursorPos) X(GetCursorPos) X(SetCursor) X(ClientToScreen)    \
  X(SetCapture) X(ReleaseCapture)                                                                  \
  /* USER32: clipboard */                                                                          \
  X(OpenClipboard) X(CloseClipboard) X(EmptyClipboard) X(GetClipboardData) X(SetClipboardData)     \
  X(GetClipboardOwner) X(GetWindowThreadProcessId) X(SendMessageTimeoutA)                          \
  /* GDI32 */                                                                                      \
  X(ChoosePixelFormat) X(SetPixelFormat) X(SwapBuffers) X(DescribePixelFormat)                     \
  X(CreateDIBSection) X(CreateBitmap) X(DeleteObject)                                              \
  /* SHELL32: dropped files */                                                                     \
  X(DragAcceptFiles) X(DragQueryFileW) X(DragQueryPoint) X(DragFinish)                             \
  /* KERNEL32 */                                                                                   \
  X(QueryPerformanceFrequency) X(QueryPerformanceCounter) VELMORA_DEPRECATED_ROW(X(GetVersionExA)) \
  X(GetModuleHandleA) X(GetProcAddress) X(LoadLibraryA) X(FreeLibrary) X(GetTickCount)            \
  X(GlobalAlloc) X(GlobalFree) X(GlobalLock) X(GlobalUnlock) X(GlobalSize)                         \
  X(MultiByteToWideChar) X(WideCharToMultiByte) X(Sleep) X(GetCurrentThreadId)                     \
  X(OutputDebugStringA)                                                                            \
  /* OpenGL 1.1 and WGL */                                                                         \
  X(wglCreateContext) X(wglDeleteContext) X(wglMakeCurrent) X(wglGetCurrentContext)               \
  X(wglGetCurrentDC) X(wglGetProcAddress) X(glGetString) X(glViewport) X(glClearColor) X(glClear)  \
  X(glEnable)                                                                                      \
  /* GDI+ */                                                                                       \
  X(GdiplusStartup) X(GdiplusShutdown)                                                             \
  /* run-time library */                                                                           \
  X(_wassert)
// clang-format on

// A row's type is its function's, except that a row never carries noreturn: some MinGW-w64
// headers declare _wassert so, clang keeps that in the pointer's type, and a replacement that
// returns (a test's recorder) must not let the compiler drop the code after the call.
template <typename Function>
struct PlatformRow {
  using type = Function;
};
#if defined(__clang__)
void __cdecl noReturnAssertionReport(const wchar_t*, const wchar_t*, unsigned)
    __attribute__((noreturn));
template <>
struct PlatformRow<decltype(&noReturnAssertionReport)> {
  using type = void(__cdecl*)(const wchar_t*, const wchar_t*, unsigned);
};
#endif

struct PlatformCalls {
#define VELMORA_PLATFORM_ROW(name) PlatformRow<decltype(&::name)>::type name = &::name;
  VELMORA_PLATFORM_CALLS(VELMORA_PLATFORM_ROW)
#undef VELMORA_PLATFORM_ROW
};

// Returns the process's table, filled with the real functions on first use.
PlatformCalls& sys();

// Returns a table holding the real functions, for an override that forwards to the real call.
const PlatformCalls& realPlatformCalls();

// Replaces one entry of the table for the life of the object and puts the saved one back after.
template <typename Function>
class ScopedOverride {
 public:
  ScopedOverride(Function& slot, Function replacement) : slot_(slot), saved_(slot) {
    slot_ = replacement;
  }
  ~ScopedOverride() { slot_ = saved_; }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  Function& slot_;
  Function saved_;
};

}  // namespace velmora
