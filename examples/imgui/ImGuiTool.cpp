// A small tool with Dear ImGui on the framework: a panel with a checkbox that switches the clear
// colour, a slider for its brightness and a button that resets it, a text field, a menu bar
// (reached with Alt, as in any Windows program) and Dear ImGui's demo window behind a menu item or
// F10. Dear ImGui's own Win32 and OpenGL3 backends run unchanged: the window's messages reach the
// Win32 one through the framework's hook for them, its input queue keeps a press and its release
// apart, and the OpenGL3 one draws through velmora::gl. The first pad reaches Dear ImGui from the
// framework's readings (the Win32 backend is built without its own XInput): the framework keeps
// XInput loaded for the life of the process, while the backend would unload it at its shutdown,
// and under Wine XInput's own thread then still runs in the unloaded library (the tool crashed at
// its exit).
//
// With --print-state the tool prints a line with its state to standard output whenever it changed
// and once more when it ends, so that a script can read what it shows.
#include <velmora/GLLoader.h>

#include <velmora/GL3Application.h>
#include <velmora/input/GamepadInput.h>

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_win32.h"
#include "imgui_internal.h"  // the input queue's length (Dear ImGui has no public query for it)

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// The Win32 backend's header leaves this declaration to the program (it would need <windows.h>).
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message,
                                                             WPARAM wParam, LPARAM lParam);

namespace {

// The panel's width at a content scale of 1; it never grows beyond the client area.
constexpr float kPanelWidth = 360.0f;
// Sizes of the text, at a content scale of 1, for the system's font and for Dear ImGui's own.
constexpr float kSystemFontPixels = 16.0f;
constexpr float kBuiltInFontPixels = 13.0f;
// Frames drawn after the latest input: Dear ImGui settles a change (a popup's size, a focus
// moved by the keyboard) over a frame or two after the one that saw it.
constexpr int kFramesAfterInput = 3;

struct Colour {
  float red, green, blue;
};
// The framework's own blue, and the dark background the checkbox switches to.
constexpr Colour kLightBackground = {0.3f, 0.5f, 0.9f};
constexpr Colour kDarkBackground = {0.1f, 0.1f, 0.12f};

// The font file of the system's user-interface font, or nothing when it has none that Dear ImGui
// can read. Segoe UI on Windows; Wine gives the closest font it has (DejaVu Sans here).
std::vector<unsigned char> systemFontData() {
  std::vector<unsigned char> data;
  HDC context = ::CreateCompatibleDC(nullptr);
  if (context == nullptr) return data;
  HFONT font = ::CreateFontA(-32, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, "Segoe UI");
  if (font != nullptr) {
    HGDIOBJ previous = ::SelectObject(context, font);
    const DWORD size = ::GetFontData(context, 0, 0, nullptr, 0);
    if (size != GDI_ERROR && size > 4) {
      data.resize(size);
      if (::GetFontData(context, 0, 0, data.data(), size) != size) data.clear();
    }
    // A single TrueType or OpenType font; a collection's part is not a file of its own.
    if (!data.empty() && std::memcmp(data.data(), "\0\1\0\0", 4) != 0 &&
        std::memcmp(data.data(), "true", 4) != 0 && std::memcmp(data.data(), "OTTO", 4) != 0) {
      data.clear();
    }
    ::SelectObject(context, previous);
    ::DeleteObject(font);
  }
  ::DeleteDC(context);
  return data;
}

}  // namespace

class ImGuiTool : public velmora::GL3Application {
 public:
  void onInit(int argc, char** argv) override {
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--print-state") == 0) printsState = true;
    }
    const int version = velmora::loadGL();
    if (version == 0) throw std::runtime_error("No OpenGL functions.");
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the tool keeps no imgui.ini beside itself
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // A blinking cursor would need a frame twice a second while the text field has the focus.
    io.ConfigInputTextCursorBlink = false;
    if (!ImGui_ImplWin32_Init(window) ||
        !ImGui_ImplOpenGL3_Init(version >= 30002 ? "#version 150" : "#version 130")) {
      throw std::runtime_error("Dear ImGui's backends did not start.");
    }
    fontData = systemFontData();
    applyScale(contentScale());
  }

  // Every message reaches Dear ImGui's Win32 backend first, system keys (Alt, F10) included, except
  // WM_CHAR: the window's characters are in its code page, so text comes through onText instead.
  bool onAnyWindowMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT& result) override {
    if (message >= WM_KEYFIRST && message <= WM_MOUSELAST) framesToDraw = kFramesAfterInput;
    if (message == WM_CHAR) return false;
    result = ImGui_ImplWin32_WndProcHandler(target, message, wParam, lParam);
    return result != 0;  // it set the cursor
  }

  void onText(char32_t codePoint) override {
    if (ImGui::GetCurrentContext() != nullptr) ImGui::GetIO().AddInputCharacter(codePoint);
  }

  void onResize(int, int) override { framesToDraw = kFramesAfterInput; }

  void onRender() override {
    if (contentScale() != scale) applyScale(contentScale());
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplWin32_NewFrame();
    feedGamepad();
    ImGui::NewFrame();
    drawPanel();
    if (showDemo) ImGui::ShowDemoWindow(&showDemo);
    ImGui::Render();

    const Colour base = darkBackground ? kDarkBackground : kLightBackground;
    glViewport(0, 0, clientWidth, clientHeight);
    glClearColor(base.red * brightness, base.green * brightness, base.blue * brightness, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (printsState) printStateIfChanged();
    // Dear ImGui's queue gives a frame at most one change of each key and button (a quick click's
    // release comes a frame after its press); what it still holds needs frames of its own.
    if (!ImGui::GetCurrentContext()->InputEventsQueue.empty()) {
      framesToDraw = std::max(framesToDraw, 1);
    }
    if (framesToDraw > 0) {
      --framesToDraw;
      requestRedraw();
    }
  }

  void onShutdown() override {
    if (printsState) std::printf("final %s\n", state().c_str());
    // Also after a failed start: each backend that started, then the context.
    if (ImGui::GetCurrentContext() == nullptr) return;
    if (ImGui::GetIO().BackendRendererUserData != nullptr) ImGui_ImplOpenGL3_Shutdown();
    if (ImGui::GetIO().BackendPlatformUserData != nullptr) ImGui_ImplWin32_Shutdown();
    ImGui::DestroyContext();
  }

 private:
  // The first pad as Dear ImGui's gamepad keys, as its Win32 backend maps XInput's (the dead zones
  // and the trigger threshold are the framework's). Unchanged values add no input events.
  static void feedGamepad() {
    using velmora::GamepadButton;
    ImGuiIO& io = ImGui::GetIO();
    const velmora::GamepadState& pad = velmora::gamepads.state(0);
    if (!pad.connected) {
      io.BackendFlags &= ~ImGuiBackendFlags_HasGamepad;
      return;
    }
    io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    const struct {
      ImGuiKey key;
      GamepadButton button;
    } buttons[] = {
        {ImGuiKey_GamepadStart, GamepadButton::kStart},
        {ImGuiKey_GamepadBack, GamepadButton::kBack},
        {ImGuiKey_GamepadFaceLeft, GamepadButton::kX},
        {ImGuiKey_GamepadFaceRight, GamepadButton::kB},
        {ImGuiKey_GamepadFaceUp, GamepadButton::kY},
        {ImGuiKey_GamepadFaceDown, GamepadButton::kA},
        {ImGuiKey_GamepadDpadLeft, GamepadButton::kDpadLeft},
        {ImGuiKey_GamepadDpadRight, GamepadButton::kDpadRight},
        {ImGuiKey_GamepadDpadUp, GamepadButton::kDpadUp},
        {ImGuiKey_GamepadDpadDown, GamepadButton::kDpadDown},
        {ImGuiKey_GamepadL1, GamepadButton::kLeftShoulder},
        {ImGuiKey_GamepadR1, GamepadButton::kRightShoulder},
        {ImGuiKey_GamepadL3, GamepadButton::kLeftThumb},
        {ImGuiKey_GamepadR3, GamepadButton::kRightThumb},
    };
    for (const auto& entry : buttons) {
      io.AddKeyEvent(entry.key, velmora::gamepads.buttonDown(0, entry.button));
    }
    // Each analog key: its value, down once it is past a tenth (the backend's rule).
    const auto analog = [&io](ImGuiKey key, float value) {
      const float v = std::clamp(value, 0.0f, 1.0f);
      io.AddKeyAnalogEvent(key, v > 0.1f, v);
    };
    analog(ImGuiKey_GamepadL2, pad.leftTrigger);
    analog(ImGuiKey_GamepadR2, pad.rightTrigger);
    analog(ImGuiKey_GamepadLStickLeft, -pad.leftStick.x);
    analog(ImGuiKey_GamepadLStickRight, pad.leftStick.x);
    analog(ImGuiKey_GamepadLStickUp, pad.leftStick.y);
    analog(ImGuiKey_GamepadLStickDown, -pad.leftStick.y);
    analog(ImGuiKey_GamepadRStickLeft, -pad.rightStick.x);
    analog(ImGuiKey_GamepadRStickRight, pad.rightStick.x);
    analog(ImGuiKey_GamepadRStickUp, pad.rightStick.y);
    analog(ImGuiKey_GamepadRStickDown, -pad.rightStick.y);
  }

  // Fonts and sizes for a content scale: the system's font with the glyphs for Western, Cyrillic
  // and the euro sign when there is one, else Dear ImGui's own; the style's sizes scaled alike.
  void applyScale(float newScale) {
    scale = newScale;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    if (!fontData.empty()) {
      ImFontGlyphRangesBuilder builder;
      builder.AddRanges(io.Fonts->GetGlyphRangesCyrillic());
      builder.AddChar(0x20AC);
      glyphRanges.clear();
      builder.BuildRanges(&glyphRanges);
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;  // fontData keeps it
      io.Fonts->AddFontFromMemoryTTF(fontData.data(), static_cast<int>(fontData.size()),
                                     kSystemFontPixels * scale, &config, glyphRanges.Data);
    } else {
      ImFontConfig config;
      config.SizePixels = kBuiltInFontPixels * scale;
      io.Fonts->AddFontDefault(&config);
    }
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    ImGui::GetStyle() = ImGuiStyle();
    ImGui::GetStyle().ScaleAllSizes(scale);
  }

  // The panel: the left part of the client area, its whole height, whatever the window's size.
  void drawPanel() {
    const float width = std::min(kPanelWidth * scale, static_cast<float>(clientWidth));
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(width, static_cast<float>(clientHeight)));
    if (!focusedOnce) {
      ImGui::SetNextWindowFocus();
      focusedOnce = true;
    }
    const ImGuiWindowFlags flags = ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoTitleBar |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    openMenu = "none";
    focusedItem = "none";
    activeItem = "none";
    if (ImGui::Begin("Tool", nullptr, flags)) {
      if (ImGui::BeginMenuBar()) {
        const bool fileOpen = ImGui::BeginMenu("File");
        noteItem("file", &fileMenuItem);
        if (fileOpen) {
          openMenu = "File";
          if (ImGui::MenuItem("Quit")) requestClose(0);
          noteItem("quit");
          ImGui::EndMenu();
        }
        const bool viewOpen = ImGui::BeginMenu("View");
        noteItem("view");
        if (viewOpen) {
          openMenu = "View";
          ImGui::MenuItem("Dear ImGui demo", "F10", &showDemo);
          noteItem("demo");
          ImGui::EndMenu();
        }
        ImGui::EndMenuBar();
      }
      ImGui::Checkbox("Dark background", &darkBackground);
      noteItem("checkbox", &checkbox);
      ImGui::SliderFloat("Brightness", &brightness, 0.2f, 1.0f, "%.2f");
      noteItem("slider", &slider);
      if (ImGui::Button("Reset brightness")) brightness = 1.0f;
      noteItem("reset", &resetButton);
      ImGui::InputText("Name", name, sizeof name);
      noteItem("field", &nameField);
      ImGui::Separator();
      ImGui::Text("Window %d x %d, content scale %.2f", clientWidth, clientHeight, scale);
      panelSize = ImGui::GetWindowSize();
    }
    ImGui::End();
    if (ImGui::IsKeyPressed(ImGuiKey_F10, false)) showDemo = !showDemo;
  }

  // Notes whether the latest item has the keyboard focus or is in use (a slider held, a field
  // edited), and its rectangle in client pixels as "x,y,width,height".
  void noteItem(const char* label, std::string* rectangle = nullptr) {
    if (ImGui::IsItemFocused()) focusedItem = label;
    if (ImGui::IsItemActive()) activeItem = label;
    if (rectangle == nullptr) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 size = ImGui::GetItemRectSize();
    char text[64];
    std::snprintf(text, sizeof text, "%.0f,%.0f,%.0f,%.0f", min.x, min.y, size.x, size.y);
    *rectangle = text;
  }

  // One line: what the panel shows, where its items are, and the text field's UTF-8 text last.
  std::string state() const {
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    char line[1024];
    std::snprintf(
        line, sizeof line,
        "dark=%d brightness=%.2f menu=%s focus=%s active=%s demo=%d client=%dx%d origin=%ld,%ld "
        "panel=%.0fx%.0f scale=%.2f window=0x%llx file=%s checkbox=%s slider=%s reset=%s "
        "field=%s name=%s",
        darkBackground ? 1 : 0, brightness, openMenu, focusedItem, activeItem, showDemo ? 1 : 0,
        clientWidth, clientHeight, origin.x, origin.y, panelSize.x, panelSize.y, scale,
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)),
        fileMenuItem.c_str(), checkbox.c_str(), slider.c_str(), resetButton.c_str(),
        nameField.c_str(), name);
    return line;
  }

  void printStateIfChanged() {
    std::string now = state();
    if (now == printedState) return;
    std::printf("state %s\n", now.c_str());
    std::fflush(stdout);
    printedState = std::move(now);
  }

  bool printsState = false;
  bool focusedOnce = false;
  bool darkBackground = false;
  bool showDemo = false;
  float brightness = 1.0f;
  float scale = 0.0f;
  char name[256] = {};
  const char* openMenu = "none";
  const char* focusedItem = "none";
  const char* activeItem = "none";
  ImVec2 panelSize = {0.0f, 0.0f};
  std::string fileMenuItem, checkbox, slider, resetButton, nameField;
  int framesToDraw = kFramesAfterInput;
  std::vector<unsigned char> fontData;
  ImVector<ImWchar> glyphRanges;
  std::string printedState;
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ImGuiTool tool;
  tool.windowTitle = "Dear ImGui on velmora";
  tool.resizable = true;
  // Frames only when something happened: an idle tool uses no processor time.
  tool.waitForEvents = true;
  return tool.run();
}
