// The frame loop's options on a real window: wait mode (a frame only for a message, a redraw
// request or wakeUp from another thread), rendering while another window is active, and fixed
// steps fed with the real interval of each frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "loop/FrameLoopLogic.h"
#include "platform/PlatformCalls.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

using Hook = TestApplication::Hook;

// One letter per event: U onUpdate, R onRender, W WaitMessage, N the empty message reached the
// window.
std::string sequence;
std::function<void()> atWait;

BOOL WINAPI loggingWaitMessage() {
  sequence += 'W';
  if (atWait) {
    atWait();
  }
  return realPlatformCalls().WaitMessage();
}

class WaitMode : public testing::Test {
 protected:
  void SetUp() override {
    sequence.clear();
    atWait = nullptr;
    app.waitForEvents = true;
    app.atMessage = [](TestApplication&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_NULL) {
        sequence += 'N';
      }
      return std::nullopt;
    };
  }
  void TearDown() override {
    if (waker.joinable()) {
      waker.join();
    }
    atWait = nullptr;
  }

  ScopedMessageBoxRecorder boxes;
  ScopedOverride<decltype(PlatformCalls::WaitMessage)> waits{sys().WaitMessage,
                                                             &loggingWaitMessage};
  TestApplication app;
  std::thread waker;
};

TEST_F(WaitMode, AnIdleWindowWaitsAndWakeUpFromAnotherThreadRunsAFrame) {
  int wakes = 0;
  // Every wait starts a thread that wakes the loop, three times; then the window closes.
  atWait = [&] {
    if (waker.joinable()) {
      waker.join();
    }
    if (wakes++ < 3) {
      waker = std::thread([this] { app.wakeUp(); });
    } else {
      ::PostMessageA(app.window, WM_CLOSE, 0, 0);
    }
  };
  app.atRender = [](TestApplication&) { sequence += 'R'; };
  app.atUpdate = [](TestApplication&) { sequence += 'U'; };
  EXPECT_EQ(0, app.run());
  ASSERT_FALSE(app.overran()) << sequence;
  EXPECT_TRUE(boxes.calls().empty());
  // Once the start's messages are handled, never two frames without a wait between them; every
  // frame runs at least one step, and an empty message woke the loop into one.
  EXPECT_TRUE(std::regex_match(sequence, std::regex("(U+R)+(W+N?U+R)*W+N?W*"))) << sequence;
  // The steps of the woken frame follow the time the wait took, one or more on a loaded machine.
  EXPECT_TRUE(std::regex_search(sequence, std::regex("WNU+R"))) << sequence;
}

TEST_F(WaitMode, RequestRedrawRunsTheNextFrameWithoutWaiting) {
  int redraws = 0;
  bool woken = false;
  atWait = [&] {
    // Idle reached: one wake, whose frames then ask for three more.
    if (!woken) {
      woken = true;
      ::PostMessageA(app.window, WM_NULL, 0, 0);
    } else if (redraws >= 3) {
      ::PostMessageA(app.window, WM_CLOSE, 0, 0);
    }
  };
  app.atRender = [&](TestApplication& a) {
    sequence += 'R';
    if (woken && redraws < 3) {
      ++redraws;
      a.requestRedraw();
    }
  };
  EXPECT_EQ(0, app.run());
  ASSERT_FALSE(app.overran()) << sequence;
  // After the wake: the woken frame and the three it asked for, back to back.
  EXPECT_NE(std::string::npos, sequence.find("NRRRRW")) << sequence;
}

TEST_F(WaitMode, APostedMessageWakesTheLoopIntoAFrame) {
  bool pressed = false;
  bool seenDown = false;
  atWait = [&] {
    if (!pressed) {
      pressed = true;
      // A key message, as the platform posts for a press.
      ::PostMessageA(app.window, WM_KEYDOWN, 'K', 0);
    } else if (seenDown) {
      ::PostMessageA(app.window, WM_CLOSE, 0, 0);
    }
  };
  app.atRender = [&](TestApplication& a) {
    sequence += 'R';
    seenDown = seenDown || a.sawMessage(WM_KEYDOWN, 'K');
  };
  EXPECT_EQ(0, app.run());
  ASSERT_FALSE(app.overran()) << sequence;
  EXPECT_TRUE(seenDown);
  EXPECT_TRUE(std::regex_search(sequence, std::regex("^R+W+R"))) << sequence;
}

// The platform's own upkeep, a system timer posted (Wine's leave-tracking timer) and a hit-test
// query sent from another thread, is no event of the program: the loop goes on waiting.
TEST_F(WaitMode, ThePlatformsTimerAndHitTestWakeNoFrame) {
  constexpr UINT kSystemTimer = 0x0118;
  int waitsSincePosted = -1;
  std::size_t postedAt = 0;
  bool closed = false;
  atWait = [&] {
    if (waitsSincePosted < 0) {
      waitsSincePosted = 0;
      postedAt = sequence.size();
      ::PostMessageA(app.window, kSystemTimer, 0xFFFA, 0);
      const HWND target = app.window;
      waker = std::thread(
          [target] { ::SendNotifyMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(960, 540)); });
      return;
    }
    ++waitsSincePosted;
    // The posted timer was taken before this wait; the hit test arrives when it arrives.
    if (!closed && waitsSincePosted >= 1 && app.sawMessage(WM_NCHITTEST)) {
      closed = true;
      ::PostMessageA(app.window, WM_CLOSE, 0, 0);
    }
  };
  app.atRender = [](TestApplication&) { sequence += 'R'; };
  EXPECT_EQ(0, app.run());
  ASSERT_FALSE(app.overran()) << sequence;
  EXPECT_TRUE(closed);
  EXPECT_EQ(std::string::npos, sequence.find('R', postedAt)) << sequence;
}

TEST(WaitModeOutsideTheLoop, WakeUpAndRequestRedrawBeforeAndAfterRunAreHarmless) {
  TestApplication app;
  app.waitForEvents = true;
  app.wakeUp();
  app.requestRedraw();
  app.closeAfterUpdates = 0;
  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran());
  app.wakeUp();
  app.requestRedraw();
  std::thread([&app] { app.wakeUp(); }).join();
  // Nothing was posted for the window that is gone.
  MSG stray = {};
  EXPECT_FALSE(::PeekMessageA(&stray, nullptr, WM_NULL, WM_NULL, PM_REMOVE));
  EXPECT_FALSE(app.sawMessage(WM_NULL));
}

// Makes the main window really inactive by activating a window of the test's own.
class OtherWindow {
 public:
  OtherWindow() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "WaitModeTestOtherWindow";
    ::RegisterClassExA(&windowClass);
    window_ = ::CreateWindowExA(0, windowClass.lpszClassName, "other", WS_OVERLAPPEDWINDOW, 0, 0,
                                200, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  }
  ~OtherWindow() {
    ::DestroyWindow(window_);
    ::UnregisterClassA("WaitModeTestOtherWindow", ::GetModuleHandleA(nullptr));
  }
  void activate() {
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
    ::SetActiveWindow(window_);
  }

 private:
  HWND window_ = nullptr;
};

TEST(RenderWhileInactive, UpdatesAndRendersGoOnWhileAnotherWindowIsActive) {
  TestApplication app;
  app.renderWhileInactive = true;
  OtherWindow other;
  int inactiveUpdates = 0;
  int inactiveRenders = 0;
  app.atRender = [&](TestApplication& a) {
    if (a.count(Hook::kRender) == 1) {
      other.activate();
    }
    if (!a.isActive && ++inactiveRenders == 5) {
      a.requestClose(0);
    }
  };
  app.atUpdate = [&](TestApplication& a) { inactiveUpdates += a.isActive ? 0 : 1; };
  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran()) << "the loop stopped while inactive";
  EXPECT_EQ(5, inactiveRenders);
  EXPECT_GT(inactiveUpdates, 0);
}

// A counter whose reads advance by a repeating list of intervals (in ticks), from the real
// counter's value on: frames of known, uneven lengths.
std::int64_t scriptedCount = 0;
std::vector<std::int64_t> scriptedSteps;
std::size_t scriptedRead = 0;

BOOL WINAPI scriptedCounter(LARGE_INTEGER* value) {
  scriptedCount += scriptedSteps[scriptedRead++ % scriptedSteps.size()];
  value->QuadPart = scriptedCount;
  return TRUE;
}

TEST(StepsFollowRealTime, EachFramesStepsConsumeItsOwnInterval) {
  LARGE_INTEGER frequency = {};
  LARGE_INTEGER now = {};
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&now);
  scriptedCount = now.QuadPart;
  scriptedRead = 0;
  // 5 ms, 45 ms, 10 ms, 70 ms: a mean of 32.5 ms would give every frame about two steps.
  const std::int64_t tick = frequency.QuadPart / 1000;
  scriptedSteps = {5 * tick, 45 * tick, 10 * tick, 70 * tick};
  ScopedOverride counter(sys().QueryPerformanceCounter, &scriptedCounter);

  TestApplication app;
  app.stepsFollowRealTime = true;
  float accumulator = 0.0f;
  int updatesBefore = 0;
  int frames = 0;
  bool unevenSteps = false;
  int previousSteps = -1;
  app.atRender = [&](TestApplication& a) {
    const int steps = a.count(Hook::kUpdate) - updatesBefore;
    // The rule fed with the frame's own interval gives the steps this frame ran.
    const FixedSteps expected = consumeFixedSteps(a.frameSeconds(), accumulator);
    EXPECT_EQ(expected.steps, steps) << "frame " << frames << ", " << a.frameSeconds() << " s";
    EXPECT_EQ(expected.remaining, a.timeAccumulator) << "frame " << frames;
    unevenSteps = unevenSteps || (previousSteps >= 0 && steps != previousSteps);
    previousSteps = steps;
    accumulator = a.timeAccumulator;
    updatesBefore = a.count(Hook::kUpdate);
    if (++frames == 40) {
      a.requestClose(0);
    }
  };
  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran());
  EXPECT_EQ(40, frames);
  EXPECT_TRUE(unevenSteps) << "every frame ran the same number of steps";
}

}  // namespace
}  // namespace velmora
