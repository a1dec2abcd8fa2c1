// The base class of every program built on the framework: derive from it, override the hooks you
// need, set a few fields, call run() once and return its result from the program entry.
#pragma once

#include <windows.h>

#include <cstdint>

namespace velmora {

class GL3Application {
 public:
  GL3Application();
  virtual ~GL3Application();

  // The hooks, in slot order. The framework calls them on the thread that called run().
  virtual void onInit(int argc, char** argv);
  virtual void onRender();
  virtual void onShutdown();
  virtual void onUpdate(float stepSeconds);
  virtual LRESULT onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  int run();

  bool createMainWindow();
  static LRESULT CALLBACK staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  int runFrameLoop();
  void toggleFullScreen();
  void createGLContext();
  void destroyGLContext();

  // Fields, in declaration order.
  const char* windowTitle;
  HWND window;
  HINSTANCE moduleHandle;
  HDC deviceContext;
  HGLRC renderContext;
  std::int32_t clientWidth;
  std::int32_t clientHeight;
  std::int32_t exitCode;
  std::int32_t multisampleRequest;
  LONG savedExStyle;
  LONG savedStyle;
  float timeAccumulator;
  bool isFullScreen;
  bool isActive;
  bool startFullScreen;
  RECT savedWindowRect;
  WNDCLASSEXA windowClass;
  std::int32_t requestedGLVersion;
  std::int32_t createdGLVersion;
};

}  // namespace velmora
