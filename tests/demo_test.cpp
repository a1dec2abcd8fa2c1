// The demo's application class run in this process on a real window and context, the way WinMain
// runs it: its start-up order, its title, its self-test box and what its keys do, as seen through
// the table of platform calls. The keyboard is scripted step by step.
#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "Demo.h"
#include "platform/PlatformCalls.h"
#include "wgl/ExtensionRegistry.h"
#include "wgl/ProcAddress.h"

namespace {

using velmora::PlatformCalls;
using velmora::realPlatformCalls;
using velmora::ScopedOverride;
using velmora::sys;

using velmora::PFNWGLSWAPINTERVALEXTPROC;

struct MessageBoxCall {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
  bool ownerVisible;
};

// What the overrides saw, and what they are told to answer.
struct Script {
  std::vector<std::string> events;
  std::vector<MessageBoxCall> boxes;
  // The keys down at each keyboard snapshot, front first. Once it runs out Escape goes down for one
  // step in every eight, so that a run always ends, yet no pass of at most four steps sees two
  // presses.
  std::deque<std::vector<int>> keySteps;
  int stepsAfterScript = 0;
  // Keys whose toggle bit (0x01) is set in every snapshot, down or up, as a key's toggle state is.
  std::vector<int> toggledKeys;
  // SetWindowPos calls that apply a new frame: one per full-screen switch.
  int reframes = 0;
  // Answer for glGetString(GL_VERSION); null asks the driver.
  const char* version = nullptr;
  // A name appended to the GL extension string, one that the registry's kept set cannot know.
  bool addUnknownExtension = false;
  // When set, every box sends this message to its owner, as its modal loop would dispatch one.
  UINT sendFromBox = 0;
};

Script& script() {
  static Script instance;
  return instance;
}

PFNWGLSWAPINTERVALEXTPROC realSwapIntervalEXT = nullptr;

BOOL WINAPI recordSwapInterval(int interval) {
  script().events.push_back("wglSwapIntervalEXT " + std::to_string(interval));
  return realSwapIntervalEXT != nullptr ? realSwapIntervalEXT(interval) : FALSE;
}

PROC WINAPI lookUpRecordingSwapInterval(LPCSTR name) {
  PROC real = realPlatformCalls().wglGetProcAddress(name);
  if (std::string(name) != "wglSwapIntervalEXT" || real == nullptr) {
    return real;
  }
  realSwapIntervalEXT =
      reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(reinterpret_cast<void (*)()>(real));
  return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&recordSwapInterval));
}

const GLubyte* APIENTRY scriptedGetString(GLenum name) {
  const GLubyte* real = realPlatformCalls().glGetString(name);
  if (name == GL_VERSION) {
    script().events.push_back("glGetString GL_VERSION");
    return script().version != nullptr ? reinterpret_cast<const GLubyte*>(script().version) : real;
  }
  if (name == GL_EXTENSIONS && script().addUnknownExtension && real != nullptr) {
    static std::string extended;
    extended = reinterpret_cast<const char*>(real) + std::string(" GL_VELMORA_unknown_to_the_set");
    return reinterpret_cast<const GLubyte*>(extended.c_str());
  }
  return real;
}

BOOL WINAPI recordSetWindowText(HWND window, LPCSTR text) {
  script().events.push_back(std::string("SetWindowTextA ") + text);
  return realPlatformCalls().SetWindowTextA(window, text);
}

int WINAPI recordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  script().events.push_back("MessageBoxA");
  script().boxes.push_back({owner, text, caption, type, ::IsWindowVisible(owner) != FALSE});
  if (script().sendFromBox != 0 && owner != nullptr) {
    ::SendMessageA(owner, script().sendFromBox, 0, 0);
  }
  return IDOK;
}

constexpr UINT kThrowingMessage = WM_APP + 0x51;
constexpr char kWindowProcedureFailure[] = "window procedure failed.";

// The inherited onWindowMessage ends in the default procedure: here it fails on one message.
LRESULT WINAPI throwingDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kThrowingMessage) {
    throw std::runtime_error(kWindowProcedureFailure);
  }
  return realPlatformCalls().DefWindowProcA(window, message, wParam, lParam);
}

BOOL WINAPI recordSetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
  script().events.push_back("SetWindowPos");
  if ((flags & SWP_FRAMECHANGED) != 0) {
    ++script().reframes;
  }
  return realPlatformCalls().SetWindowPos(window, after, x, y, cx, cy, flags);
}

BOOL WINAPI recordPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hidden DummyGLWindows close themselves this way too; only the main window's close counts.
  char className[64] = {};
  ::GetClassNameA(window, className, sizeof className);
  if (message == WM_CLOSE && std::string(className) == "GL3ApplicationWindowClass") {
    script().events.push_back("PostMessageA WM_CLOSE");
  }
  return realPlatformCalls().PostMessageA(window, message, wParam, lParam);
}

BOOL WINAPI scriptedKeyboardState(PBYTE keys) {
  for (int i = 0; i < 256; ++i) {
    keys[i] = 0;
  }
  Script& s = script();
  for (int vk : s.toggledKeys) {
    keys[vk] = 0x01;
  }
  if (!s.keySteps.empty()) {
    for (int vk : s.keySteps.front()) {
      keys[vk] |= 0x80;
    }
    s.keySteps.pop_front();
  } else if (s.stepsAfterScript++ % 8 == 0) {
    keys[VK_ESCAPE] = 0x80;
  }
  return TRUE;
}

class DemoRun : public testing::Test {
 protected:
  void SetUp() override { script() = Script(); }
  void TearDown() override { script() = Script(); }

  // Runs a Demo as WinMain does; `exitCodeBefore` stands for an application that set one earlier.
  int runDemo(std::int32_t exitCodeBefore = 0) {
    demo.multisampleRequest = -1;
    demo.startFullScreen = false;
    demo.exitCode = exitCodeBefore;
    return demo.run();
  }

  // The recorded events that are one of `names`, in order.
  std::vector<std::string> eventsAmong(const std::vector<std::string>& names) const {
    std::vector<std::string> picked;
    for (const std::string& event : script().events) {
      for (const std::string& name : names) {
        if (event.compare(0, name.size(), name) == 0) {
          picked.push_back(event);
          break;
        }
      }
    }
    return picked;
  }

  ScopedOverride<decltype(PlatformCalls::wglGetProcAddress)> procAddress{
      sys().wglGetProcAddress, &lookUpRecordingSwapInterval};
  ScopedOverride<decltype(PlatformCalls::glGetString)> getString{sys().glGetString,
                                                                 &scriptedGetString};
  ScopedOverride<decltype(PlatformCalls::SetWindowTextA)> setWindowText{sys().SetWindowTextA,
                                                                        &recordSetWindowText};
  ScopedOverride<decltype(PlatformCalls::MessageBoxA)> messageBox{sys().MessageBoxA,
                                                                  &recordMessageBox};
  ScopedOverride<decltype(PlatformCalls::SetWindowPos)> setWindowPos{sys().SetWindowPos,
                                                                     &recordSetWindowPos};
  ScopedOverride<decltype(PlatformCalls::PostMessageA)> postMessage{sys().PostMessageA,
                                                                    &recordPostMessage};
  ScopedOverride<decltype(PlatformCalls::GetKeyboardState)> keyboardState{sys().GetKeyboardState,
                                                                          &scriptedKeyboardState};
  Demo demo;
};

// The first run of the process reads the version; a second run keeps the title of the first even
// though the driver now reports another version.
TEST_F(DemoRun, StartsInOrderReadsTheVersionOnceAndEndsOnEscapeWithZero) {
  script().version = "3.3.0 - Build 8.15.10.2696";
  script().keySteps = {{}, {}, {VK_ESCAPE}};
  EXPECT_EQ(0, runDemo(5));
  const std::vector<std::string> expected = {"wglSwapIntervalEXT 1", "glGetString GL_VERSION",
                                             "SetWindowTextA OpenGL 3.3 Framework Demo",
                                             "PostMessageA WM_CLOSE"};
  EXPECT_EQ(expected, script().events);
  EXPECT_STREQ("", demo.windowTitle);
  EXPECT_TRUE(script().boxes.empty());

  script() = Script();
  script().version = "4.6.0";
  // The keyboard is the process's: Escape is still down from the first run until a step sees it up.
  script().keySteps = {{}, {VK_ESCAPE}};
  Demo second;
  second.multisampleRequest = -1;
  EXPECT_EQ(0, second.run());
  const std::vector<std::string> secondExpected = {
      "wglSwapIntervalEXT 1", "SetWindowTextA OpenGL 3.3 Framework Demo", "PostMessageA WM_CLOSE"};
  EXPECT_EQ(secondExpected, script().events);
}

struct KeyCase {
  const char* what;
  std::vector<int> keys;
  std::vector<std::string> expected;
};

TEST_F(DemoRun, AltEnterAndEscapeInOneStepToggleFirstThenClose) {
  const KeyCase cases[] = {
      {"left Alt",
       {VK_LMENU, VK_RETURN, VK_ESCAPE},
       {"SetWindowPos", "SetWindowPos", "PostMessageA WM_CLOSE"}},
      {"right Alt",
       {VK_RMENU, VK_RETURN, VK_ESCAPE},
       {"SetWindowPos", "SetWindowPos", "PostMessageA WM_CLOSE"}},
      // Only the left and the right Alt key count, not the generic one.
      {"generic Alt", {VK_MENU, VK_RETURN, VK_ESCAPE}, {"PostMessageA WM_CLOSE"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    script() = Script();
    script().keySteps = {{}, c.keys};
    Demo app;
    app.multisampleRequest = -1;
    app.exitCode = 3;
    EXPECT_EQ(0, app.run());
    EXPECT_EQ(c.expected, eventsAmong({"SetWindowPos", "PostMessageA"}));
    EXPECT_EQ(c.expected.size() == 3, app.isFullScreen);
  }
}

// A toggle needs Enter newly pressed while Alt is down: holding the keys over several steps, or
// Enter's toggle bit, gives no second one.
TEST_F(DemoRun, AltEnterTogglesOncePerPressOfEnter) {
  const std::vector<int> altEnter = {VK_LMENU, VK_RETURN};
  struct HeldCase {
    const char* what;
    std::deque<std::vector<int>> steps;
    std::vector<int> toggled;
    int toggles;
  };
  const HeldCase cases[] = {
      {"held for one step", {{}, altEnter}, {}, 1},
      {"held for three steps", {{}, altEnter, altEnter, altEnter}, {}, 1},
      {"Enter's toggle bit set while it is up", {{}, altEnter, altEnter}, {VK_RETURN}, 1},
      {"pressed twice", {{}, altEnter, {VK_LMENU}, altEnter}, {VK_RETURN}, 2},
      {"Alt pressed while Enter is held", {{}, {VK_RETURN}, altEnter, altEnter}, {}, 0},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.what);
    script() = Script();
    script().keySteps = c.steps;
    script().toggledKeys = c.toggled;
    Demo app;
    app.multisampleRequest = -1;
    EXPECT_EQ(0, app.run());
    EXPECT_EQ(c.toggles, script().reframes);
    EXPECT_EQ(c.toggles % 2 == 1, app.isFullScreen);
  }
}

// The kept extension set knows nothing of a name the driver reports only from now on, so the
// self-test fails: its box comes up over the still hidden window, after the title, and the program
// runs on.
TEST_F(DemoRun, FailedSelfTestShowsItsBoxAndTheProgramRunsOn) {
  ASSERT_TRUE(velmora::hasExtension("WGL_ARB_create_context"));
  script().addUnknownExtension = true;
  script().keySteps = {{}, {VK_ESCAPE}};
  EXPECT_EQ(0, runDemo());
  const std::vector<std::string> expected = {"SetWindowTextA", "MessageBoxA",
                                             "PostMessageA WM_CLOSE"};
  std::vector<std::string> seen = eventsAmong({"SetWindowTextA", "MessageBoxA", "PostMessageA"});
  ASSERT_EQ(3u, seen.size());
  seen[0] = "SetWindowTextA";
  EXPECT_EQ(expected, seen);
  ASSERT_EQ(1u, script().boxes.size());
  const MessageBoxCall& box = script().boxes.front();
  EXPECT_EQ(demo.window, box.owner);
  EXPECT_EQ("Extension testing failed!", box.text);
  EXPECT_EQ("textSupportedExtensions()", box.caption);
  EXPECT_EQ(static_cast<UINT>(MB_OK), box.type);
  EXPECT_FALSE(box.ownerVisible);
}

// An exception held while the self-test's box was up leaves onInit, so the window is never shown.
TEST_F(DemoRun, ExceptionHeldDuringTheSelfTestBoxNeverShowsTheWindow) {
  ASSERT_TRUE(velmora::hasExtension("WGL_ARB_create_context"));
  script().addUnknownExtension = true;
  script().sendFromBox = kThrowingMessage;
  script().keySteps = {{}, {VK_ESCAPE}};
  ScopedOverride<decltype(PlatformCalls::DefWindowProcA)> defaultProcedure{sys().DefWindowProcA,
                                                                           &throwingDefWindowProc};

  EXPECT_EQ(1, runDemo());

  ASSERT_EQ(2u, script().boxes.size());
  EXPECT_EQ("Extension testing failed!", script().boxes[0].text);
  EXPECT_EQ(kWindowProcedureFailure, script().boxes[1].text);
  EXPECT_EQ("GL3Application Unhandled Exception", script().boxes[1].caption);
  EXPECT_TRUE(::IsWindow(demo.window));
  EXPECT_FALSE(::IsWindowVisible(demo.window));
  EXPECT_TRUE(eventsAmong({"SetWindowPos", "PostMessageA"}).empty());
  // The failure path leaves the window; it must not outlive its object bound to it.
  sys().SetWindowLongPtrA(demo.window, GWLP_USERDATA, 0);
  ::DestroyWindow(demo.window);
}

TEST_F(DemoRun, SelfTestPassesOnTheRealRegistry) {
  EXPECT_TRUE(textSupportedExtensions());
  EXPECT_FALSE(velmora::queryExtensionNames().empty());
}

}  // namespace
