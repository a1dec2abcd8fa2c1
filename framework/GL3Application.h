// The base class of every program built on the framework: derive from it, override the hooks you
// need, set a few fields, call run() once and return its result from the program entry.
#pragma once

#include <windows.h>

#include <cstdint>

namespace velmora {

class GL3Application {
 public:
  // Sets every field to its default and fills the window-class record; creates nothing.
  GL3Application();
  // Releases nothing: run() releases what it acquired.
  virtual ~GL3Application();

  // The hooks, in slot order. The framework calls them on the thread that called run().
  // Once, with the context current and before the window is shown; gets the parsed command line.
  virtual void onInit(int argc, char** argv);
  // Once per active frame; the default clears the window to the framework's colour.
  virtual void onRender();
  // Once after the frame loop (and on the failure path), while the context is still current.
  virtual void onShutdown();
  // Zero or more times per frame, always with fixedTimeStep.
  virtual void onUpdate(float stepSeconds);
  // Every message the framework does not answer itself; the default is DefWindowProcA.
  virtual LRESULT onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The whole life of the program; returns the process exit code.
  int run();

  bool createMainWindow();
  static LRESULT CALLBACK staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  int runFrameLoop();
  void toggleFullScreen();
  void createGLContext();
  void destroyGLContext();

  // Fields, in declaration order.
  const char* windowTitle = "";
  HWND window = nullptr;
  HINSTANCE moduleHandle = nullptr;
  HDC deviceContext = nullptr;
  HGLRC renderContext = nullptr;
  std::int32_t clientWidth = 0;
  std::int32_t clientHeight = 0;
  std::int32_t exitCode = 0;
  std::int32_t multisampleRequest = 0;
  LONG savedExStyle = 0;
  LONG savedStyle = 0;
  float timeAccumulator = 0.0f;
  bool isFullScreen = false;
  bool isActive = false;
  bool startFullScreen = false;
  RECT savedWindowRect = {};
  WNDCLASSEXA windowClass = {};
  std::int32_t requestedGLVersion = 0x10000;
  std::int32_t createdGLVersion = 0x10000;
};

}  // namespace velmora
