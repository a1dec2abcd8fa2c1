// A tool that idles as tools do: wait mode, a resizable window, DPI-aware through the framework's
// manifest. Its clear colour tells the end-to-end test what it saw: the framework's blue at start,
// green from the first frame whose steps saw G down, red once the worker thread that W starts has
// finished (one second after the press) and woken the loop with wakeUp. It asks for leave tracking
// whenever the pointer moves over it. Escape ends it.
#include <velmora/GL3Application.h>

#include <GL/gl.h>
#include <velmora/input/KeyboardInput.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class WaitTool : public velmora::GL3Application {
 public:
  ~WaitTool() override {
    if (worker.joinable()) {
      worker.join();
    }
  }

  void onUpdate(float) override {
    using velmora::keyboard;
    if (keyboard.keyPressed('G')) {
      sawG = true;
    }
    if (keyboard.keyPressed('W') && !worker.joinable()) {
      // The loop waits meanwhile: no message arrives for it, only the worker's wake.
      worker = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        workerDone = true;
        wakeUp();
      });
    }
    if (keyboard.keyPressed(VK_ESCAPE)) {
      requestClose(0);
    }
  }

  // Leave tracking as UI toolkits ask for it: on the first move over the window, again after each
  // leave.
  LRESULT onWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MOUSEMOVE && !trackingLeave) {
      TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
      trackingLeave = TrackMouseEvent(&track) != FALSE;
    } else if (message == WM_MOUSELEAVE) {
      trackingLeave = false;
    }
    return GL3Application::onWindowMessage(hwnd, message, wParam, lParam);
  }

  void onRender() override {
    if (!workerDone && !sawG) {
      GL3Application::onRender();
      return;
    }
    glViewport(0, 0, clientWidth, clientHeight);
    if (workerDone) {
      glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    } else {
      glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    }
    glClear(GL_COLOR_BUFFER_BIT);
  }

 private:
  std::thread worker;
  std::atomic<bool> workerDone{false};
  bool sawG = false;
  bool trackingLeave = false;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  WaitTool tool;
  tool.windowTitle = "Wait Tool";
  tool.waitForEvents = true;
  tool.resizable = true;
  return tool.run();
}
