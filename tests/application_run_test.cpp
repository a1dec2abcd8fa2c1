// The run sequence for real: window, context, hooks, frame loop and the two failure handlers.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>

#include "platform/PlatformCalls.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

using Hook = TestApplication::Hook;

constexpr char kCaption[] = "GL3Application Unhandled Exception";

HDC WINAPI failingGetDC(HWND) { return nullptr; }
ATOM WINAPI failingRegisterClass(const WNDCLASSEXA*) { return 0; }
HWND WINAPI failingCreateWindow(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU,
                                HINSTANCE, LPVOID) {
  return nullptr;
}

// Asks Windows itself, by the module and class name the application keeps, so it can be used
// before run() and after it.
bool classIsRegistered(const GL3Application& app) {
  WNDCLASSEXA info = {};
  info.cbSize = sizeof info;
  return ::GetClassInfoExA(app.moduleHandle, app.windowClass.lpszClassName, &info) != 0;
}

TEST(ApplicationRun, ConstructorSetsTheDefaultsAndCreatesNothing) {
  TestApplication app;
  EXPECT_STREQ("", app.windowTitle);
  EXPECT_EQ(nullptr, app.window);
  EXPECT_EQ(::GetModuleHandleA(nullptr), app.moduleHandle);
  EXPECT_EQ(nullptr, app.deviceContext);
  EXPECT_EQ(nullptr, app.renderContext);
  // An OR of values is zero only when each of them is, so one check covers the row; a failure
  // shows that something is set, not which.
  EXPECT_EQ(0, app.clientWidth | app.clientHeight | app.exitCode | app.multisampleRequest);
  EXPECT_EQ(0, app.savedExStyle | app.savedStyle);
  EXPECT_EQ(0.0f, app.timeAccumulator);
  EXPECT_FALSE(app.isFullScreen || app.isActive || app.startFullScreen);
  EXPECT_EQ(0, app.savedWindowRect.left | app.savedWindowRect.top | app.savedWindowRect.right |
                   app.savedWindowRect.bottom);
  EXPECT_EQ(0x10000, app.requestedGLVersion);
  EXPECT_EQ(0x10000, app.createdGLVersion);

  const WNDCLASSEXA& c = app.windowClass;
  EXPECT_EQ(sizeof(WNDCLASSEXA), c.cbSize);
  EXPECT_EQ(0x23u, c.style);
  EXPECT_EQ(&GL3Application::staticWindowProc, c.lpfnWndProc);
  EXPECT_EQ(0, c.cbClsExtra | c.cbWndExtra);
  EXPECT_EQ(app.moduleHandle, c.hInstance);
  EXPECT_EQ(::LoadIconA(nullptr, IDI_APPLICATION), c.hIcon);
  EXPECT_EQ(::LoadCursorA(nullptr, IDC_ARROW), c.hCursor);
  EXPECT_EQ(nullptr, c.hbrBackground);
  EXPECT_EQ(nullptr, c.lpszMenuName);
  EXPECT_STREQ("GL3ApplicationWindowClass", c.lpszClassName);
  EXPECT_EQ(nullptr, c.hIconSm);
  EXPECT_FALSE(classIsRegistered(app));
}

TEST(ApplicationRun, NormalRunCallsHooksInOrderAndReleasesEverything) {
  ScopedMessageBoxRecorder boxes;
  TestApplication app;
  app.closeAfterUpdates = 3;
  // Each flag starts at the opposite of what is expected, so a hook that never runs fails the test
  // as well.
  bool visibleAtInit = true;
  bool currentAtInit = false;
  bool visibleAtFirstRender = false;
  POINT clientOriginAtLastRender = {};
  const GLubyte* versionAtShutdown = nullptr;
  app.atInit = [&](TestApplication& a) {
    visibleAtInit = ::IsWindowVisible(a.window) != 0;
    // The null check matters: with no context at all both sides would be null and equal.
    currentAtInit = sys().wglGetCurrentContext() == a.renderContext && a.renderContext != nullptr;
  };
  app.atRender = [&](TestApplication& a) {
    if (a.count(Hook::kRender) == 1) {
      visibleAtFirstRender = ::IsWindowVisible(a.window) != 0;
    }
    // Overwritten in every render, since the window is gone by the time run() returns; the last
    // position is the one kept.
    clientOriginAtLastRender = POINT{0, 0};
    ::ClientToScreen(a.window, &clientOriginAtLastRender);
  };
  GLfloat clearColour[4] = {};
  GLint viewport[4] = {};
  // onShutdown is the last hook and the context is still current in it; after run() these queries
  // would have none to ask.
  app.atShutdown = [&](TestApplication&) {
    versionAtShutdown = sys().glGetString(GL_VERSION);
    ::glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    ::glGetIntegerv(GL_VIEWPORT, viewport);
  };

  EXPECT_EQ(0, app.run());

  ASSERT_GE(app.hooks.size(), 3u);
  EXPECT_EQ(Hook::kInit, app.hooks.front());
  EXPECT_EQ(Hook::kShutdown, app.hooks.back());
  EXPECT_EQ(1, app.count(Hook::kInit));
  EXPECT_EQ(1, app.count(Hook::kShutdown));
  // The close posted by the third update is handled by the next pass, after up to three more.
  EXPECT_GE(app.count(Hook::kUpdate), 3);
  EXPECT_LE(app.count(Hook::kUpdate), 6);
  EXPECT_GE(app.count(Hook::kRender), 1);
  for (float step : app.updateSteps) {
    // The step is the same float, 1/60 of a second, whatever time the frame took, so it is
    // compared exactly.
    EXPECT_EQ(0.016666668f, step);
  }

  EXPECT_EQ(__argc, app.initArgc);
  EXPECT_EQ(__argv, app.initArgv);
  EXPECT_FALSE(visibleAtInit);
  EXPECT_TRUE(currentAtInit);
  EXPECT_TRUE(visibleAtFirstRender);
  // The place of a client area of 960 by 540 centred in 1920 by 1080: (1920 - 960) / 2 = 480 and
  // (1080 - 540) / 2 = 270. The point is the corner of the client area, not of the frame around
  // it.
  EXPECT_EQ(480, clientOriginAtLastRender.x);
  EXPECT_EQ(270, clientOriginAtLastRender.y);
  EXPECT_NE(nullptr, versionAtShutdown) << "the context must outlive onShutdown";
  // The default render hook's viewport and clear colour.
  EXPECT_EQ(0.3f, clearColour[0]);
  EXPECT_EQ(0.5f, clearColour[1]);
  EXPECT_EQ(0.9f, clearColour[2]);
  EXPECT_EQ(0.0f, clearColour[3]);
  EXPECT_EQ(0, viewport[0] | viewport[1]);
  EXPECT_EQ(960, viewport[2]);
  EXPECT_EQ(540, viewport[3]);

  EXPECT_FALSE(::IsWindow(app.window));
  EXPECT_EQ(nullptr, app.deviceContext);
  EXPECT_EQ(nullptr, app.renderContext);
  EXPECT_FALSE(classIsRegistered(app));
  EXPECT_TRUE(boxes.calls().empty());
}

TEST(ApplicationRun, ExitCodeBecomesTheResult) {
  TestApplication app;
  app.closeAfterUpdates = 0;
  app.exitCodeAtClose = 5;
  EXPECT_EQ(5, app.run());
  EXPECT_EQ(1, app.count(Hook::kShutdown));
}

TEST(ApplicationRun, InitThrowingIsReportedAndNeverShowsTheWindow) {
  ScopedMessageBoxRecorder boxes;
  TestApplication app;
  app.throwFrom = Hook::kInit;
  app.closeAfterUpdates = 0;

  EXPECT_EQ(1, app.run());

  // The whole list is compared: no update or render may slip in, and onShutdown runs although
  // onInit did not finish.
  EXPECT_EQ((std::vector<Hook>{Hook::kInit, Hook::kShutdown}), app.hooks);
  ASSERT_EQ(1u, boxes.calls().size());
  EXPECT_EQ(nullptr, boxes.calls()[0].owner);
  EXPECT_EQ(TestApplication::kThrownText, boxes.calls()[0].text);
  EXPECT_EQ(kCaption, boxes.calls()[0].caption);
  EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), boxes.calls()[0].type);
  // The failure path releases the context and the class but leaves the window, never shown.
  EXPECT_TRUE(::IsWindow(app.window));
  EXPECT_FALSE(::IsWindowVisible(app.window));
  EXPECT_EQ(nullptr, app.renderContext);
  EXPECT_EQ(nullptr, app.deviceContext);
}

TEST(ApplicationRun, ShutdownThrowingRunsItTwiceAndReportsIt) {
  ScopedMessageBoxRecorder boxes;
  TestApplication app;
  app.closeAfterUpdates = 0;
  app.throwFrom = Hook::kShutdown;

  EXPECT_EQ(1, app.run());

  // Once at the normal end, where it throws, and once more from the failure handling. onShutdown
  // must therefore bear a second call, and the user still sees a single box.
  EXPECT_EQ(2, app.count(Hook::kShutdown));
  EXPECT_EQ(Hook::kShutdown, app.hooks.back());
  ASSERT_EQ(1u, boxes.calls().size());
  EXPECT_EQ(TestApplication::kThrownText, boxes.calls()[0].text);
  EXPECT_EQ(kCaption, boxes.calls()[0].caption);
}

TEST(ApplicationRun, ContextFailureSkipsInitAndIsReported) {
  ScopedMessageBoxRecorder boxes;
  ScopedOverride getDC(sys().GetDC, &failingGetDC);
  TestApplication app;
  app.closeAfterUpdates = 0;

  EXPECT_EQ(1, app.run());

  // Without a context onInit is skipped, yet onShutdown is called, so it must not rely on anything
  // onInit would have set up.
  EXPECT_EQ(std::vector<Hook>{Hook::kShutdown}, app.hooks);
  ASSERT_EQ(1u, boxes.calls().size());
  EXPECT_EQ("GetDC() failed.", boxes.calls()[0].text);
  EXPECT_EQ(kCaption, boxes.calls()[0].caption);
  EXPECT_FALSE(::IsWindowVisible(app.window));
}

// An exception that is no std::exception passes the inner handler only.
TEST(ApplicationRun, ThrownIntLeavesRunAfterShutdown) {
  const Hook throwers[] = {Hook::kInit, Hook::kUpdate, Hook::kRender};
  for (Hook thrower : throwers) {
    SCOPED_TRACE(static_cast<int>(thrower));
    ScopedMessageBoxRecorder boxes;
    TestApplication app;
    // Ends the run after a few updates should the expected throw not come, so the test fails
    // instead of hanging.
    app.closeAfterUpdates = 5;
    app.throwFrom = thrower;
    app.thrown = TestApplication::Thrown::kInt;
    int caught = 0;
    // run() does not return here: onShutdown is called and the int goes on to the caller, since
    // the handler that shows the box and turns a failure into the result 1 takes std::exception
    // only.
    try {
      app.run();
    } catch (int value) {
      caught = value;
    }
    EXPECT_EQ(TestApplication::kThrownInt, caught);
    // The loop is not resumed after the throw, or the hook would be counted again.
    EXPECT_EQ(1, app.count(thrower));
    EXPECT_EQ(1, app.count(Hook::kShutdown));
    EXPECT_EQ(Hook::kShutdown, app.hooks.back());
    EXPECT_TRUE(boxes.calls().empty());
  }
}

// Whoever started the program (a script, a service) learns that it could not open its window.
TEST(ApplicationRun, FailedWindowCreationCallsNoHookAndReturnsOne) {
  struct Case {
    const char* name;
    bool failRegistration;
  };
  for (const Case& c : {Case{"RegisterClassExA", true}, Case{"CreateWindowExA", false}}) {
    SCOPED_TRACE(c.name);
    ScopedMessageBoxRecorder boxes;
    // Both overrides are set up in each case, since an object made inside an if would end with it;
    // the one that is not to fail gets the real function.
    ScopedOverride registration(sys().RegisterClassExA, c.failRegistration
                                                            ? &failingRegisterClass
                                                            : realPlatformCalls().RegisterClassExA);
    ScopedOverride creation(sys().CreateWindowExA, c.failRegistration
                                                       ? realPlatformCalls().CreateWindowExA
                                                       : &failingCreateWindow);
    TestApplication app;
    app.closeAfterUpdates = 0;

    EXPECT_EQ(1, app.run());

    // Not even onShutdown runs here, unlike after a failed context, and no box appears: the result
    // 1 is all the caller learns.
    EXPECT_TRUE(app.hooks.empty());
    EXPECT_TRUE(app.messages.empty());
    EXPECT_TRUE(boxes.calls().empty());
    // In the second case the class was registered before the creation failed, so this shows it is
    // taken back; left behind, it would make the next registration under that name fail.
    EXPECT_FALSE(classIsRegistered(app));
  }
}

}  // namespace
}  // namespace velmora
