// A first window: the framework's blue, closed by the program itself after a second of frames.
#include <velmora/GL3Application.h>

class FirstWindow : public velmora::GL3Application {
 public:
  void onUpdate(float) override {
    if (++steps == 60) {
      requestClose(0);
    }
  }

 private:
  int steps = 0;
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  FirstWindow application;
  application.windowTitle = "First window";
  return application.run();
}
