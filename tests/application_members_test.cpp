// The members an application calls while it runs: the frame clock, requestClose, setWindowTitle,
// showMessageBox, glVersionString, and a debug context on request, each through a real run.
#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PlatformCalls.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

using Hook = TestApplication::Hook;

// A counter that advances by a fixed step at every read, from the real counter's value on: frames
// of an exactly known length.
std::int64_t steppedCount = 0;
std::int64_t countStep = 0;
int counterReads = 0;

// Steps before it stores, so the first read already lies one step past the start value. With a
// counter of 10,000,000 ticks a second the step is 200,000 ticks, and three reads give start +
// 200,000, + 400,000 and + 600,000.
BOOL WINAPI steppingCounter(LARGE_INTEGER* value) {
  steppedCount += countStep;
  value->QuadPart = steppedCount;
  ++counterReads;
  return TRUE;
}

// With a counter that moves only when it is read, a frame's length is the number of reads it spans
// times the step. A second read anywhere in the loop would therefore show up as a frame of 40 ms,
// which real time would hide.
TEST(FrameClock, FramesAreTheIntervalsBetweenTheLoopsCounterReadings) {
  LARGE_INTEGER frequency = {};
  LARGE_INTEGER now = {};
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&now);
  steppedCount = now.QuadPart;
  countStep = frequency.QuadPart / 50;  // 20 ms a read
  // Taken from the whole number of ticks and not written as 0.02, because the division by 50 drops
  // a remainder when the frequency is no multiple of 50.
  const double step = static_cast<double>(countStep) / static_cast<double>(frequency.QuadPart);
  ScopedOverride counter(sys().QueryPerformanceCounter, &steppingCounter);

  struct Frame {
    float frameSeconds;
    double elapsedSeconds;
    int reads;
  };
  std::vector<Frame> frames;
  std::vector<double> updatesSinceRender;
  TestApplication app;
  app.atInit = [](TestApplication& a) {
    EXPECT_EQ(0.0f, a.frameSeconds());
    EXPECT_EQ(0.0, a.elapsedSeconds());
  };
  app.atUpdate = [&](TestApplication& a) { updatesSinceRender.push_back(a.elapsedSeconds()); };
  app.atRender = [&](TestApplication& a) {
    // Every step of a frame sees the clock its render sees.
    for (double seen : updatesSinceRender) {
      EXPECT_EQ(a.elapsedSeconds(), seen) << "frame " << frames.size();
    }
    updatesSinceRender.clear();
    // Saved from one render to the next, the read count covers a whole pass of the loop, wherever
    // in the pass the reading is made.
    frames.push_back({a.frameSeconds(), a.elapsedSeconds(), counterReads});
    if (frames.size() == 30) {
      a.requestClose(0);
    }
  };
  ASSERT_EQ(0, app.run());

  ASSERT_GE(frames.size(), 30u);
  // The first frame runs from the loop's start to the timer's reading.
  EXPECT_GE(frames[0].frameSeconds, static_cast<float>(step));
  EXPECT_NEAR(frames[0].elapsedSeconds, frames[0].frameSeconds, 1e-6);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_EQ(1, frames[i].reads - frames[i - 1].reads) << "frame " << i;  // the timer's alone
    // Exact, since one read makes one step; the elapsed time below goes through a sum of doubles
    // and needs a tolerance.
    EXPECT_EQ(static_cast<float>(step), frames[i].frameSeconds) << "frame " << i;
    EXPECT_NEAR(frames[i - 1].elapsedSeconds + step, frames[i].elapsedSeconds, 1e-9)
        << "frame " << i;
  }
}

// The sum and the last reading are taken in the same callback, so they stay comparable even if
// more frames follow the twentieth before the close is handled. The tolerance covers the rounding
// of each frame's length to float.
TEST(FrameClock, RealFramesAddUpToTheElapsedTime) {
  TestApplication app;
  double sum = 0.0;
  double last = 0.0;
  int frames = 0;
  app.atRender = [&](TestApplication& a) {
    sum += a.frameSeconds();
    EXPECT_GE(a.elapsedSeconds(), last);
    last = a.elapsedSeconds();
    if (++frames == 20) {
      a.requestClose(0);
    }
  };
  ASSERT_EQ(0, app.run());
  EXPECT_GT(last, 0.0);
  EXPECT_NEAR(last, sum, 1e-4);
}

enum class Where { kInit, kUpdate, kRender };

TEST(RequestClose, EndsTheRunWithTheGivenCode) {
  struct Case {
    const char* name;
    Where where;
    int code;
  };
  const Case cases[] = {
      {"from onInit", Where::kInit, 9},
      {"from onUpdate", Where::kUpdate, -3},
      {"from onRender", Where::kRender, 0},
  };
  for (const Case& c : cases) {
    TestApplication app;
    app.exitCode = 77;
    std::size_t hooksAtRequest = 0;
    // Asks once, in the nth call of the case's hook. The count already includes the running call:
    // onInit asks at 1, and the onUpdate case in its third update.
    auto request = [&](TestApplication& a, Where where, Hook hook, int nth) {
      if (c.where == where && a.count(hook) == nth) {
        a.requestClose(c.code);
        EXPECT_EQ(c.code, a.exitCode) << c.name;
        hooksAtRequest = a.hooks.size();
      }
    };
    app.atInit = [&](TestApplication& a) { request(a, Where::kInit, Hook::kInit, 1); };
    app.atUpdate = [&](TestApplication& a) { request(a, Where::kUpdate, Hook::kUpdate, 3); };
    app.atRender = [&](TestApplication& a) { request(a, Where::kRender, Hook::kRender, 2); };

    EXPECT_EQ(c.code, app.run()) << c.name;
    EXPECT_TRUE(app.sawMessage(WM_CLOSE)) << c.name;
    EXPECT_EQ(Hook::kShutdown, app.hooks.back()) << c.name;
    if (c.where == Where::kUpdate) {
      // The frame in which the close was asked for is still rendered.
      const std::vector<Hook> after(app.hooks.begin() + hooksAtRequest, app.hooks.end());
      EXPECT_NE(after.end(), std::find(after.begin(), after.end(), Hook::kRender)) << c.name;
    }
  }
}

TEST(RequestClose, BeforeTheWindowExistsOnlySetsTheExitCode) {
  TestApplication app;
  app.requestClose(4);
  EXPECT_EQ(4, app.exitCode);
  // A WM_CLOSE posted to a null window lands in the thread's own queue, where a later run's
  // message loop would meet it. The null filter of PeekMessageA finds such thread messages too.
  MSG stray = {};
  EXPECT_FALSE(::PeekMessageA(&stray, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST(SetWindowTitle, SetsTheCaptionAndLeavesTheField) {
  TestApplication app;
  app.windowTitle = "first";
  std::string caption;
  app.atInit = [&](TestApplication& a) {
    EXPECT_TRUE(a.setWindowTitle("second title"));
    char text[64] = {};
    ::GetWindowTextA(a.window, text, sizeof text);
    caption = text;
    a.requestClose(0);
  };
  EXPECT_EQ(0, app.run());
  EXPECT_EQ("second title", caption);
  EXPECT_STREQ("first", app.windowTitle);
}

BOOL WINAPI refusingSetWindowText(HWND, LPCSTR) {
  ::SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

// The platform's answer, not a promise: a refused caption is false, and the caption stays.
TEST(SetWindowTitle, RefusedCaptionIsFalse) {
  TestApplication app;
  app.windowTitle = "first";
  bool answer = true;
  std::string caption;
  app.atInit = [&](TestApplication& a) {
    {
      // The override lives only in this block, so the refusal meets this one call and the rest of
      // the run has the real platform.
      ScopedOverride refused(sys().SetWindowTextA, &refusingSetWindowText);
      answer = a.setWindowTitle("refused");
    }
    char text[64] = {};
    ::GetWindowTextA(a.window, text, sizeof text);
    caption = text;
    a.requestClose(0);
  };
  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(answer);
  EXPECT_EQ("first", caption);
}

// SetWindowTextA sends WM_SETTEXT straight into the window procedure, so the exception arises
// beneath a system call, which it must not unwind through. It is caught only after setWindowTitle
// has brought it back out, and passed on so that run() reports it like one from onInit: one box,
// result 1, no update.
TEST(SetWindowTitle, AnExceptionHeldWhileTheCaptionIsSetComesOutOfTheCall) {
  ScopedMessageBoxRecorder boxes;
  TestApplication app;
  app.throwFrom = Hook::kWindowMessage;
  app.throwMessage = WM_SETTEXT;
  std::string caught;
  app.atInit = [&](TestApplication& a) {
    try {
      a.setWindowTitle("never shown");
    } catch (const std::runtime_error& e) {
      caught = e.what();
      throw;
    }
  };
  EXPECT_EQ(1, app.run());
  EXPECT_EQ(TestApplication::kThrownText, caught);
  ASSERT_EQ(1u, boxes.calls().size());
  EXPECT_EQ(TestApplication::kThrownText, boxes.calls()[0].text);
  EXPECT_EQ(0, app.count(Hook::kUpdate));
}

// What the scripted box saw, and what it answers.
struct ScriptedBox {
  std::vector<MessageBoxCall> calls;
  int answer = IDOK;
  // A message the box's modal loop dispatches to its owner, as a real one dispatches paint and
  // timer messages; 0 for none.
  UINT sendToOwner = 0;
};
// Global because a plain function pointer in the platform table carries no state; each test that
// uses it resets it first, or calls of an earlier test would be counted.
ScriptedBox scriptedBox;

int WINAPI scriptedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  MessageBoxCall call;
  call.owner = owner;
  call.text = text;
  call.caption = caption;
  call.type = type;
  scriptedBox.calls.push_back(call);
  if (scriptedBox.sendToOwner != 0 && owner != nullptr) {
    ::SendMessageA(owner, scriptedBox.sendToOwner, 0, 0);
  }
  return scriptedBox.answer;
}

// The answer comes back whatever it is: 0 stands for a box the system could not show.
TEST(ShowMessageBox, IsOwnedByTheMainWindowOnceItExistsAndReturnsTheAnswer) {
  ScopedOverride box(sys().MessageBoxA, &scriptedMessageBox);
  for (const int answer : {IDOK, IDNO, 0}) {
    SCOPED_TRACE(answer);
    scriptedBox = ScriptedBox();
    scriptedBox.answer = answer;
    TestApplication app;
    const int before = app.showMessageBox("before the window", "early", MB_OK);
    // No answer in the loop is -1, so the value shows whether onInit asked at all.
    int during = -1;
    app.atInit = [&](TestApplication& a) {
      during = a.showMessageBox("asked in onInit", "a question", MB_YESNO | MB_ICONQUESTION);
      a.requestClose(0);
    };
    EXPECT_EQ(0, app.run());

    EXPECT_EQ(answer, before);
    EXPECT_EQ(answer, during);
    ASSERT_EQ(2u, scriptedBox.calls.size());
    EXPECT_EQ(nullptr, scriptedBox.calls[0].owner);
    EXPECT_EQ("before the window", scriptedBox.calls[0].text);
    EXPECT_EQ("early", scriptedBox.calls[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK), scriptedBox.calls[0].type);
    EXPECT_EQ(app.window, scriptedBox.calls[1].owner);
    EXPECT_EQ("asked in onInit", scriptedBox.calls[1].text);
    EXPECT_EQ("a question", scriptedBox.calls[1].caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), scriptedBox.calls[1].type);
  }
}

TEST(ShowMessageBox, AnExceptionThrownWhileTheBoxIsUpComesOutOfTheCall) {
  // From the range Windows leaves to applications, so the system does not send it by itself and
  // the exception comes while the box is up.
  constexpr UINT kThrowingMessage = WM_APP + 0x52;
  scriptedBox = ScriptedBox();
  scriptedBox.sendToOwner = kThrowingMessage;
  ScopedOverride box(sys().MessageBoxA, &scriptedMessageBox);
  TestApplication app;
  app.throwFrom = Hook::kWindowMessage;
  app.throwMessage = kThrowingMessage;
  std::string caught;
  app.atInit = [&](TestApplication& a) {
    try {
      a.showMessageBox("the box", "caption", MB_OK);
    } catch (const std::runtime_error& e) {
      caught = e.what();
      // Passed on so that run() takes its failure path too; swallowed here, it would bring no
      // second box and updates would follow.
      throw;
    }
  };
  EXPECT_EQ(1, app.run());
  EXPECT_EQ(TestApplication::kThrownText, caught);
  // The application's box, then the failure box, which has no owner to dispatch to.
  ASSERT_EQ(2u, scriptedBox.calls.size());
  EXPECT_EQ("the box", scriptedBox.calls[0].text);
  EXPECT_EQ(TestApplication::kThrownText, scriptedBox.calls[1].text);
  EXPECT_EQ(0, app.count(Hook::kUpdate));
}

const char* scriptedVersion = nullptr;

// Other names go to the driver, so code that asks for them during the run still gets real answers.
const GLubyte* APIENTRY scriptedGetString(GLenum name) {
  if (name == GL_VERSION) {
    return reinterpret_cast<const GLubyte*>(scriptedVersion);
  }
  return realPlatformCalls().glGetString(name);
}

TEST(GLVersionString, IsTheCurrentContextsVersionText) {
  TestApplication app;
  EXPECT_EQ(nullptr, app.glVersionString()) << "no context is current before run()";
  std::string seen;
  std::string driver;
  app.atInit = [&](TestApplication& a) {
    const char* text = a.glVersionString();
    // Copied while the context is current, and a null is replaced first, because a std::string
    // must not be built from one.
    seen = text != nullptr ? text : "(null)";
    driver = reinterpret_cast<const char*>(::glGetString(GL_VERSION));
    a.requestClose(0);
  };
  EXPECT_EQ(0, app.run());
  EXPECT_EQ(driver, seen);
  EXPECT_EQ(nullptr, app.glVersionString()) << "run() made its context no longer current";
}

// The text comes from the table's glGetString, so a scripted driver's version (or none) shows.
TEST(GLVersionString, ReturnsWhatTheDriverAnswers) {
  ScopedOverride getString(sys().glGetString, &scriptedGetString);
  // The cast gives both list elements one type; with a bare nullptr the type of the list could not
  // be deduced.
  for (const char* version : {"3.3.0 - Build 8.15.10.2696", static_cast<const char*>(nullptr)}) {
    scriptedVersion = version;
    TestApplication app;
    // Tells a null from the driver apart from a hook that never ran.
    const char* seen = "(not read)";
    app.atInit = [&](TestApplication& a) {
      seen = a.glVersionString();
      a.requestClose(0);
    };
    EXPECT_EQ(0, app.run());
    // EXPECT_EQ compares two const char* by address, so this asks for the driver's own pointer
    // handed through, null included, and not for equal text.
    EXPECT_EQ(version, seen);
  }
}

// The context's flags as OpenGL 3.0 reports them.
constexpr GLenum kContextFlags = 0x821E;
constexpr GLint kContextFlagDebugBit = 0x2;
constexpr GLint kContextFlagForwardCompatibleBit = 0x1;

TEST(DebugContext, TheContextCarriesTheDebugFlagOnlyWhenAskedFor) {
  for (const bool debug : {false, true}) {
    TestApplication app;
    app.debugContext = debug;
    // glGetIntegerv leaves the value alone when it rejects the name. -1 has every bit set and
    // would read as both flags present, so it is ruled out first.
    GLint flags = -1;
    app.atInit = [&](TestApplication& a) {
      ::glGetIntegerv(kContextFlags, &flags);
      a.requestClose(0);
    };
    EXPECT_EQ(0, app.run()) << "debug " << debug;
    ASSERT_NE(-1, flags) << "debug " << debug;
    EXPECT_EQ(debug, (flags & kContextFlagDebugBit) != 0) << "debug " << debug;
    // Wanted in both cases: the flags are 1 without debug and 3 with it, if no other bit is set.
    EXPECT_NE(0, flags & kContextFlagForwardCompatibleBit) << "debug " << debug;
  }
}

}  // namespace
}  // namespace velmora
