// Exceptions thrown inside the window procedure never unwind through the platform: they are held
// and rethrown once the platform call returns, then take run's ordinary failure paths.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

using Hook = TestApplication::Hook;
using Thrown = TestApplication::Thrown;

constexpr UINT kThrowingMessage = WM_APP + 1;

struct ThrowCase {
  const char* name;
  UINT message;  // the message whose onWindowMessage throws
  bool duringCreation;
};

const ThrowCase kCases[] = {
    {"WM_NCCREATE", WM_NCCREATE, true},
    {"WM_CREATE", WM_CREATE, true},
    {"posted and dispatched", kThrowingMessage, false},
};

void configure(TestApplication& app, const ThrowCase& c, Thrown thrown) {
  app.throwFrom = Hook::kWindowMessage;
  app.throwMessage = c.message;
  app.thrown = thrown;
  app.closeAfterUpdates = 50;
  app.atInit = [](TestApplication& a) { sys().PostMessageA(a.window, kThrowingMessage, 0, 0); };
}

TEST(WindowProcException, StandardExceptionIsReportedByRun) {
  for (const ThrowCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScopedMessageBoxRecorder boxes;
    TestApplication app;
    configure(app, c, Thrown::kRuntimeError);

    EXPECT_EQ(1, app.run());

    EXPECT_TRUE(app.sawMessage(c.message));
    ASSERT_EQ(1u, boxes.calls().size());
    EXPECT_EQ(TestApplication::kThrownText, boxes.calls()[0].text);
    EXPECT_EQ("GL3Application Unhandled Exception", boxes.calls()[0].caption);
    if (c.duringCreation) {
      // Window creation lies outside the region whose failures run onShutdown.
      EXPECT_TRUE(app.hooks.empty());
    } else {
      EXPECT_EQ(Hook::kInit, app.hooks.front());
      EXPECT_EQ(Hook::kShutdown, app.hooks.back());
      EXPECT_EQ(1, app.count(Hook::kShutdown));
    }
    EXPECT_NO_THROW(rethrowWindowProcException()) << "the held exception must be consumed";
  }
}

TEST(WindowProcException, ThrownIntLeavesRun) {
  for (const ThrowCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScopedMessageBoxRecorder boxes;
    TestApplication app;
    configure(app, c, Thrown::kInt);

    int caught = 0;
    try {
      app.run();
    } catch (int value) {
      caught = value;
    }

    EXPECT_EQ(TestApplication::kThrownInt, caught);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(c.duringCreation ? 0 : 1, app.count(Hook::kShutdown));
    EXPECT_NO_THROW(rethrowWindowProcException());
  }
}

// Two procedure calls throw before the framework reaches a point that rethrows: the first
// exception is the one run sees, whatever the types, and the second is dropped, not kept for later.
struct TwoThrowsCase {
  const char* name;
  Thrown first;
  Thrown second;
};

const TwoThrowsCase kTwoThrowsCases[] = {
    {"two standard exceptions", Thrown::kRuntimeError, Thrown::kRuntimeError},
    {"a standard exception, then an int", Thrown::kRuntimeError, Thrown::kInt},
    {"an int, then a standard exception", Thrown::kInt, Thrown::kRuntimeError},
};

constexpr UINT kFirstThrow = WM_APP + 2;
constexpr UINT kSecondThrow = WM_APP + 3;
constexpr char kFirstText[] = "first procedure exception";
constexpr char kSecondText[] = "second procedure exception";
constexpr int kFirstInt = 1;
constexpr int kSecondInt = 2;

TEST(WindowProcException, TheFirstOfTwoBeforeARethrowIsKept) {
  for (const TwoThrowsCase& c : kTwoThrowsCases) {
    SCOPED_TRACE(c.name);
    ScopedMessageBoxRecorder boxes;
    TestApplication app;
    app.closeAfterUpdates = 50;
    app.atMessage = [&c](TestApplication&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == kFirstThrow || message == kSecondThrow) {
        const bool first = message == kFirstThrow;
        if ((first ? c.first : c.second) == Thrown::kInt) {
          throw first ? kFirstInt : kSecondInt;
        }
        throw std::runtime_error(first ? kFirstText : kSecondText);
      }
      return std::nullopt;
    };
    // Sent from the hook, the framework makes no call of its own between the two.
    int updates = 0;
    app.atUpdate = [&updates](TestApplication& a) {
      if (++updates == 1) {
        ::SendMessageA(a.window, kFirstThrow, 0, 0);
        ::SendMessageA(a.window, kSecondThrow, 0, 0);
      }
    };

    int result = -1;
    int caught = 0;
    try {
      result = app.run();
    } catch (int value) {
      caught = value;
    }

    EXPECT_TRUE(app.sawMessage(kFirstThrow));
    EXPECT_TRUE(app.sawMessage(kSecondThrow));
    if (c.first == Thrown::kInt) {
      EXPECT_EQ(kFirstInt, caught);
      EXPECT_TRUE(boxes.calls().empty());
    } else {
      EXPECT_EQ(0, caught);
      EXPECT_EQ(1, result);
      EXPECT_EQ(1u, boxes.calls().size());
      for (const auto& box : boxes.calls()) {
        EXPECT_EQ(kFirstText, box.text);
      }
    }
    EXPECT_NO_THROW(rethrowWindowProcException()) << "the second exception must be dropped";
  }
}

TEST(WindowProcException, NeutralResultRefusesCreationWhenNcCreateThrows) {
  ScopedMessageBoxRecorder boxes;
  TestApplication app;
  app.throwFrom = Hook::kWindowMessage;
  app.throwMessage = WM_NCCREATE;
  EXPECT_THROW(app.createMainWindow(), std::runtime_error);
  EXPECT_EQ(nullptr, app.window);
}

TEST(WindowProcException, RethrownAfterTheFullScreenSwitch) {
  TestApplication app;
  ASSERT_TRUE(app.createMainWindow());
  app.throwFrom = Hook::kWindowMessage;
  app.throwMessage = WM_WINDOWPOSCHANGED;
  EXPECT_THROW(app.toggleFullScreen(), std::runtime_error);
  EXPECT_TRUE(app.sawMessage(WM_WINDOWPOSCHANGED));
  EXPECT_NO_THROW(rethrowWindowProcException());
}

// The helper every procedure-running call goes through: the call is made with its own arguments,
// its result comes back, and an exception the call left held comes out right after it.
int callsMade = 0;
int lastArgument = 0;

int WINAPI answerWithArgument(int value) {
  ++callsMade;
  lastArgument = value;
  return value * 2;
}

int WINAPI holdWhileAnswering(int value) {
  ++callsMade;
  holdWindowProcException(std::make_exception_ptr(std::runtime_error("held in the call")));
  return value;
}

void WINAPI holdWithoutAnswer(int value) {
  ++callsMade;
  lastArgument = value;
  holdWindowProcException(std::make_exception_ptr(value));
}

void WINAPI answerNothing(int value) {
  ++callsMade;
  lastArgument = value;
}

TEST(WindowProcException, CallRunningWindowProcPassesTheResultOrRethrows) {
  callsMade = 0;
  EXPECT_EQ(14, callRunningWindowProc(&answerWithArgument, 7));
  EXPECT_EQ(7, lastArgument);
  callRunningWindowProc(&answerNothing, 9);
  EXPECT_EQ(9, lastArgument);
  EXPECT_EQ(2, callsMade);

  EXPECT_THROW(callRunningWindowProc(&holdWhileAnswering, 3), std::runtime_error);
  EXPECT_EQ(3, callsMade);
  EXPECT_NO_THROW(rethrowWindowProcException()) << "the rethrow must consume it";

  int thrown = 0;
  try {
    callRunningWindowProc(&holdWithoutAnswer, 5);
  } catch (int value) {
    thrown = value;
  }
  EXPECT_EQ(5, thrown);
  EXPECT_EQ(4, callsMade);

  // An exception held before the call is rethrown after it, once the call itself has been made.
  holdWindowProcException(std::make_exception_ptr(std::runtime_error("held earlier")));
  EXPECT_THROW(callRunningWindowProc(&answerNothing, 11), std::runtime_error);
  EXPECT_EQ(11, lastArgument);
  EXPECT_EQ(5, callsMade);

  // A lambda that stores the result keeps it although the rethrow follows.
  int stored = 0;
  EXPECT_THROW(callRunningWindowProc([&stored] { stored = holdWhileAnswering(13); }),
               std::runtime_error);
  EXPECT_EQ(13, stored);
}

HWND windowUnderTheBox = nullptr;
int boxesShown = 0;
std::string boxText;

// The failure box's modal loop dispatches the main window's messages; one of them throws.
int WINAPI boxThatRunsTheWindowProcedure(HWND, LPCSTR text, LPCSTR, UINT) {
  ++boxesShown;
  boxText = text;
  ::SendMessageA(windowUnderTheBox, kThrowingMessage, 0, 0);
  return IDOK;
}

TEST(WindowProcException, HeldWhileTheFailureBoxIsUpEndsWithRun) {
  for (Thrown thrown : {Thrown::kRuntimeError, Thrown::kInt}) {
    SCOPED_TRACE(static_cast<int>(thrown));
    TestApplication app;
    app.throwFrom = Hook::kWindowMessage;
    app.throwMessage = kThrowingMessage;
    app.thrown = thrown;
    app.atInit = [](TestApplication& a) {
      windowUnderTheBox = a.window;
      throw std::runtime_error("onInit failed.");
    };
    boxesShown = 0;
    ScopedOverride box(sys().MessageBoxA, &boxThatRunsTheWindowProcedure);

    EXPECT_EQ(1, app.run());

    EXPECT_EQ(1, boxesShown);
    EXPECT_EQ("onInit failed.", boxText);
    EXPECT_TRUE(app.sawMessage(kThrowingMessage));
    EXPECT_NO_THROW(rethrowWindowProcException()) << "a later framework call would rethrow it";
  }
}

}  // namespace
}  // namespace velmora
