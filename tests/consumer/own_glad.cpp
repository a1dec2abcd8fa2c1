// A program with a glad of its own on its include path, linking velmora::gl before it: its
// <glad/gl.h> must be its own, not the loader's.
#include <glad/gl.h>
#include <velmora/GL3Application.h>
#include <velmora/GLLoader.h>

#ifndef VELMORA_CONSUMER_OWN_GLAD
#error "<glad/gl.h> is not the program's own: velmora::gl shadows it"
#endif

class OwnGladWindow : public velmora::GL3Application {
 public:
  void onInit(int, char**) override { version = velmora::loadGL(); }
  void onUpdate(float) override { requestClose(version != 0 ? 0 : 1); }

 private:
  int version = 0;
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  OwnGladWindow application;
  application.windowTitle = "Own glad";
  return application.run();
}
