// A program for the input end-to-end tests: it prints what the framework's input gives it, one
// line per event, to standard output, which the test scripts read while they drive it with
// xdotool. Its first argument chooses what else it does:
//   lock   the mouse is locked from onInit on; prints the summed motion and the lock's state
//   taps   every frame takes about 8 ms of the processor (a loaded program); prints the taps the
//          update steps see
//   (else) nothing more
// Every mode prints "text U+XXXX" for onText and "key vk=0xVV scan=0xSSSS down=D repeat=R" for
// onKey. Escape ends it with exit code 0.
#include <velmora/GL3Application.h>
#include <velmora/input/KeyboardInput.h>
#include <velmora/input/MouseInput.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using velmora::CursorMode;
using velmora::keyboard;
using velmora::mouse;
using velmora::MouseButton;

class InputProbe : public velmora::GL3Application {
 public:
  void onInit(int argc, char** argv) override {
    const char* mode = argc > 1 ? argv[1] : "";
    locking = std::strcmp(mode, "lock") == 0;
    loaded = std::strcmp(mode, "taps") == 0;
    if (locking) {
      mouse.setCursorMode(CursorMode::kLocked);
    }
    print("ready %s", mode);
  }

  void onKey(const velmora::KeyEvent& event) override {
    print("key vk=0x%02X scan=0x%04X down=%d repeat=%d", static_cast<unsigned>(event.virtualKey),
          static_cast<unsigned>(event.scanCode), event.down ? 1 : 0, event.repeat ? 1 : 0);
    if (event.down && event.virtualKey == VK_ESCAPE) {
      requestClose(0);
    }
  }

  void onText(char32_t codePoint) override {
    print("text U+%04X", static_cast<unsigned>(codePoint));
  }

  void onUpdate(float) override {
    if (loaded) {
      if (keyboard.keyTapped(VK_SPACE)) print("tap key %d", ++keyTaps);
      if (mouse.buttonTapped(MouseButton::kLeft)) print("tap button %d", ++buttonTaps);
    }
    if (locking) {
      motionX += mouse.motionX;
      motionY += mouse.motionY;
      if (mouse.motionX != 0 || mouse.motionY != 0) print("motion %ld %ld", motionX, motionY);
    }
  }

  void onFrame(float) override { printLockChange(); }

  void onRender() override {
    GL3Application::onRender();
    if (loaded) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(8);
      while (std::chrono::steady_clock::now() < until) {
      }
    }
  }

  LRESULT onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    // Activation as the window procedure saw it: the lock follows it.
    if (locking && message == WM_ACTIVATE) {
      print("active %d", LOWORD(wParam) != WA_INACTIVE ? 1 : 0);
      printLockChange();
    }
    return GL3Application::onWindowMessage(window, message, wParam, lParam);
  }

 private:
  // The lock as the framework holds it, printed when it changed: from the frames, and from the
  // activation messages (no frames run while the window is inactive).
  void printLockChange() {
    if (locking && mouse.cursorLocked() != wasLocked) {
      wasLocked = mouse.cursorLocked();
      print("locked %d", wasLocked ? 1 : 0);
    }
  }

  template <typename... Args>
  static void print(const char* format, Args... args) {
    std::printf(format, args...);
    std::printf("\n");
    std::fflush(stdout);
  }

  bool locking = false;
  bool loaded = false;
  bool wasLocked = false;
  int keyTaps = 0;
  int buttonTaps = 0;
  long motionX = 0;
  long motionY = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InputProbe probe;
  probe.windowTitle = "Input probe";
  return probe.run();
}
