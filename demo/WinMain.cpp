// The program entry: one Demo with the best multisample mode, started in a window.
#include <windows.h>

#include "Demo.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Demo demo;
  demo.multisampleRequest = -1;
  demo.startFullScreen = false;
  return demo.run();
}
