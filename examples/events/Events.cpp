// An event logger: prints every event the framework's hooks receive, one line each with its fields,
// to standard output (run it from a console, or redirect it). The tool to reach for when input or
// the window misbehaves. Files dropped on the window are listed; Escape ends it, and so does a
// close request (the close box, Alt+F4), which is printed first.
#include <velmora/GL3Application.h>
#include <velmora/input/InputEvents.h>
#include <velmora/input/MouseInput.h>

#include <cstdarg>
#include <cstdio>

namespace {

using velmora::MouseButton;

const char* buttonName(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return "left";
    case MouseButton::kRight:
      return "right";
    case MouseButton::kMiddle:
      return "middle";
    case MouseButton::kX1:
      return "x1";
    case MouseButton::kX2:
      return "x2";
  }
  return "?";
}

class EventLogger : public velmora::GL3Application {
 public:
  void onInit(int, char**) override {
    print("ready %dx%d at %ld,%ld scale %.2f", clientWidth, clientHeight, clientPosition().x,
          clientPosition().y, contentScale());
  }

  void onKey(const velmora::KeyEvent& event) override {
    print("key vk=0x%02X scan=0x%04X %s%s%s mods=%s%s%s%s%s%s",
          static_cast<unsigned>(event.virtualKey), static_cast<unsigned>(event.scanCode),
          event.down ? "down" : "up", event.repeat ? " repeat" : "",
          event.systemKey ? " system" : "",
          event.hasModifier(velmora::kModifierShift) ? "shift+" : "",
          event.hasModifier(velmora::kModifierControl) ? "control+" : "",
          event.hasModifier(velmora::kModifierAlt) ? "alt+" : "",
          event.hasModifier(velmora::kModifierSuper) ? "super+" : "",
          event.hasModifier(velmora::kModifierCapsLock) ? "capslock+" : "",
          event.hasModifier(velmora::kModifierNumLock) ? "numlock" : "");
    if (event.down && event.virtualKey == VK_ESCAPE) {
      requestClose(0);
    }
  }
  void onText(char32_t codePoint) override {
    print("text U+%04X", static_cast<unsigned>(codePoint));
  }
  void onMouseButton(MouseButton button, bool down, std::int32_t x, std::int32_t y) override {
    print("button %s %s at %d,%d", buttonName(button), down ? "down" : "up", x, y);
  }
  void onScroll(float x, float y) override { print("scroll %.2f %.2f", x, y); }
  void onMouseMove(int x, int y) override { print("pointer %d,%d", x, y); }
  void onMouseEnter(bool entered) override { print(entered ? "enter" : "leave"); }
  void onFocus(bool focused) override { print("focus %d", focused ? 1 : 0); }
  void onMinimize(bool minimized) override { print("minimize %d", minimized ? 1 : 0); }
  void onMaximize(bool maximized) override { print("maximize %d", maximized ? 1 : 0); }
  void onMove(int x, int y) override { print("move %d,%d", x, y); }
  void onResize(int width, int height) override {
    print("resize %dx%d scale %.2f", width, height, contentScale());
  }
  void onDrop(int count, const char* const* paths, int x, int y) override {
    print("drop %d at %d,%d", count, x, y);
    for (int i = 0; i < count; ++i) {
      print("  %s", paths[i]);
    }
  }
  bool onCloseRequest() override {
    print("close request");
    return true;
  }
  LRESULT onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kDpiChangedMessage) {
      print("content scale %.2f", contentScale());
    }
    return GL3Application::onWindowMessage(window, message, wParam, lParam);
  }

 private:
  static constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED

  // One line, flushed at once so that a reader sees each event as it comes.
  static void print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::printf("\n");
    std::fflush(stdout);
  }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  EventLogger logger;
  logger.windowTitle = "Event logger";
  logger.resizable = true;
  logger.acceptDroppedFiles = true;
  logger.waitForEvents = true;
  logger.initialClientWidth = 640;
  logger.initialClientHeight = 480;
  return logger.run();
}
