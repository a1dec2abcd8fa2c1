// The frame loop for real: input snapshots before every step, one render and swap per active pass,
// nothing but message dispatch while inactive, and the quit message's parameter as the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlatformCalls.h"
#include "support/MessageBoxRecorder.h"
#include "support/OtherWindow.h"
#include "support/TestApplication.h"
#include "wgl/DummyGLWindow.h"

namespace velmora {
namespace {

using Hook = TestApplication::Hook;

// One letter per event, in the order they happened: M mouse button read, K keyboard read,
// U onUpdate, R onRender, S SwapBuffers, Q timer read, W WaitMessage, P window placed, V shown.
std::string sequence;

SHORT WINAPI loggingGetKeyState(int key) {
  sequence += 'M';
  return realPlatformCalls().GetKeyState(key);
}
BOOL WINAPI loggingGetKeyboardState(PBYTE state) {
  sequence += 'K';
  return realPlatformCalls().GetKeyboardState(state);
}
BOOL WINAPI loggingSwapBuffers(HDC deviceContext) {
  sequence += 'S';
  return realPlatformCalls().SwapBuffers(deviceContext);
}
BOOL WINAPI loggingQueryPerformanceCounter(LARGE_INTEGER* counter) {
  sequence += 'Q';
  return realPlatformCalls().QueryPerformanceCounter(counter);
}

class FrameLoop : public testing::Test {
 protected:
  void SetUp() override {
    sequence.clear();
    app.atUpdate = [](TestApplication&) { sequence += 'U'; };
    app.atRender = [](TestApplication&) { sequence += 'R'; };
  }

  ScopedMessageBoxRecorder boxes;
  ScopedOverride<decltype(PlatformCalls::GetKeyState)> keyState{sys().GetKeyState,
                                                                &loggingGetKeyState};
  ScopedOverride<decltype(PlatformCalls::GetKeyboardState)> keyboardState{sys().GetKeyboardState,
                                                                          &loggingGetKeyboardState};
  ScopedOverride<decltype(PlatformCalls::SwapBuffers)> swap{sys().SwapBuffers, &loggingSwapBuffers};
  ScopedOverride<decltype(PlatformCalls::QueryPerformanceCounter)> counter{
      sys().QueryPerformanceCounter, &loggingQueryPerformanceCounter};
  TestApplication app;
};

TEST_F(FrameLoop, SnapshotsPrecedeEveryStepAndEveryRenderIsPresented) {
  app.closeAfterUpdates = 12;
  EXPECT_EQ(0, app.run());
  // An overrun leaves a sequence too long to match.
  ASSERT_FALSE(app.overran());
  EXPECT_TRUE(boxes.calls().empty());
  // The loop's first timer read and the keyboard read at the activation, then each pass: one timer
  // read, then per step mouse (three buttons) and keyboard, then the update; then one render and
  // one swap.
  EXPECT_TRUE(std::regex_match(sequence, std::regex("QK(Q+(MMMKU)*RS)+")))
      << sequence.substr(0, 400);
  EXPECT_GE(app.count(Hook::kUpdate), 12);
  EXPECT_EQ(app.count(Hook::kRender),
            static_cast<int>(std::count(sequence.begin(), sequence.end(), 'S')));
}

TestApplication* waitingApp = nullptr;
int waits = 0;
std::string sequenceAtFirstWait;
std::vector<bool> activeAtWait;

BOOL WINAPI scriptedWaitMessage() {
  ++waits;
  sequence += 'W';
  if (waits == 1) {
    sequenceAtFirstWait = sequence;
  }
  activeAtWait.push_back(waitingApp->isActive);
  // Something to wake up for: two messages, then the close.
  sys().PostMessageA(waitingApp->window, waits < 3 ? WM_APP : WM_CLOSE, 0, 0);
  return realPlatformCalls().WaitMessage();
}

TEST_F(FrameLoop, InactivePassesOnlyDispatchMessages) {
  ScopedOverride wait(sys().WaitMessage, &scriptedWaitMessage);
  waitingApp = &app;
  // Makes the main window really inactive by activating a window of the test's own.
  std::unique_ptr<OtherWindow> other;
  app.atRender = [&](TestApplication& a) {
    sequence += 'R';
    if (a.count(Hook::kRender) == 5) {
      other = std::make_unique<OtherWindow>();
    }
  };

  EXPECT_EQ(0, app.run());

  ASSERT_EQ(3, waits);
  EXPECT_EQ((std::vector<bool>{false, false, false}), activeAtWait);
  // After the first wait: no timer, snapshot, hook or swap; only waits.
  EXPECT_EQ(sequenceAtFirstWait + "WW", sequence);
  EXPECT_EQ(2, std::count_if(app.messages.begin(), app.messages.end(),
                             [](const MSG& m) { return m.message == WM_APP; }));
  EXPECT_EQ(5, app.count(Hook::kRender));
}

TEST_F(FrameLoop, QuitEndsTheLoopWithItsParameterAndLeavesTheRestQueued) {
  constexpr UINT kBehindQuit = WM_APP + 2;
  app.atRender = [](TestApplication& a) {
    if (a.count(Hook::kRender) == 1) {
      sys().PostMessageA(a.window, WM_QUIT, 7, 0);
      sys().PostMessageA(a.window, kBehindQuit, 0, 0);
    }
  };

  EXPECT_EQ(7, app.run());

  EXPECT_EQ(1, app.count(Hook::kRender));
  EXPECT_FALSE(app.sawMessage(kBehindQuit));
  MSG behind = {};
  EXPECT_TRUE(::PeekMessageA(&behind, app.window, kBehindQuit, kBehindQuit, PM_REMOVE));
}

// A DummyGLWindow made after the application asked to quit (a first extension query from a hook,
// say) leaves that request to end the loop with its code.
TEST_F(FrameLoop, QuitRequestedBeforeADummyGLWindowStillEndsTheLoopWithItsCode) {
  app.closeAfterUpdates = 40;
  app.exitCodeAtClose = 99;
  app.atUpdate = [](TestApplication& a) {
    if (a.count(Hook::kUpdate) == 1) {
      sys().PostQuitMessage(13);
      DummyGLWindow query;
      ASSERT_TRUE(query.create());
      query.destroy();
    }
  };
  EXPECT_EQ(13, app.run());
  EXPECT_LE(app.count(Hook::kUpdate), 4) << "the loop ends with the pass that asked";
}

// The processor time of the whole process so far, user and kernel, in seconds.
double processorSeconds() {
  FILETIME creation = {}, exit = {}, kernel = {}, user = {};
  ::GetProcessTimes(::GetCurrentProcess(), &creation, &exit, &kernel, &user);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

constexpr UINT_PTR kMeasureTimer = 1;

// Minimising the framed window leaves it active (WM_ACTIVATE carries the minimised flag): the loop
// must still sleep for the second it stays minimised, and pick up again once it is restored.
TEST_F(FrameLoop, MinimisedWindowSleepsAndResumesWhenRestored) {
  struct {
    std::size_t minimisedAt = std::string::npos;  // positions in `sequence`
    std::size_t restoredAt = std::string::npos;
    std::string whileMinimised;
    double processorAtMinimise = 0.0;
    double processorWhileMinimised = -1.0;
    ULONGLONG minimisedAtTick = 0;
    ULONGLONG millisecondsMinimised = 0;
    bool activeWhileMinimised = false;
    int rendersAtRestore = 0;
    bool closed = false;
  } seen;
  app.atUpdate = [&](TestApplication& a) {
    sequence += 'U';
    if (a.count(Hook::kUpdate) == 10) {
      ::ShowWindow(a.window, SW_MINIMIZE);
      ASSERT_TRUE(::IsIconic(a.window));
      seen.minimisedAt = sequence.size();
      seen.processorAtMinimise = processorSeconds();
      seen.minimisedAtTick = ::GetTickCount64();
      // Frames that never resume are ended by the test application's run time limit.
      ::SetTimer(a.window, kMeasureTimer, 1000, nullptr);
    }
  };
  app.atRender = [&](TestApplication& a) {
    sequence += 'R';
    if (!seen.closed && seen.restoredAt != std::string::npos &&
        a.count(Hook::kRender) >= seen.rendersAtRestore + 5) {
      seen.closed = true;
      ::PostMessageA(a.window, WM_CLOSE, 0, 0);
    }
  };
  app.atMessage = [&](TestApplication& a, UINT message, WPARAM wParam,
                      LPARAM) -> std::optional<LRESULT> {
    if (message == WM_TIMER && wParam == kMeasureTimer) {
      ::KillTimer(a.window, kMeasureTimer);
      seen.processorWhileMinimised = processorSeconds() - seen.processorAtMinimise;
      seen.millisecondsMinimised = ::GetTickCount64() - seen.minimisedAtTick;
      seen.whileMinimised = sequence.substr(seen.minimisedAt);
      seen.activeWhileMinimised = a.isActive;
      ::ShowWindow(a.window, SW_RESTORE);
      seen.restoredAt = sequence.size();
      seen.rendersAtRestore = a.count(Hook::kRender);
      return 0;
    }
    return std::nullopt;
  };

  EXPECT_EQ(0, app.run());

  ASSERT_NE(std::string::npos, seen.restoredAt) << "the second minimised never ended";
  EXPECT_TRUE(seen.activeWhileMinimised);
  // Only the rest of the pass that minimised it: its remaining steps, one render and one swap.
  const auto count = [&](char event) {
    return std::count(seen.whileMinimised.begin(), seen.whileMinimised.end(), event);
  };
  EXPECT_LE(count('R'), 1) << seen.whileMinimised.substr(0, 200);
  EXPECT_LE(count('S'), 1);
  EXPECT_EQ(0, count('Q')) << "the timer was read while minimised";
  EXPECT_LT(seen.processorWhileMinimised, 0.1)
      << "seconds of processor time in " << seen.millisecondsMinimised << " ms minimised";
  EXPECT_GE(app.count(Hook::kRender), seen.rendersAtRestore + 5)
      << "frames did not resume after the restore";
}

std::string placementLog;
BOOL WINAPI loggingSetWindowPos(HWND window, HWND after, int x, int y, int width, int height,
                                UINT flags) {
  placementLog += 'P';
  return realPlatformCalls().SetWindowPos(window, after, x, y, width, height, flags);
}
BOOL WINAPI loggingShowWindow(HWND window, int command) {
  placementLog += 'V';
  return realPlatformCalls().ShowWindow(window, command);
}

std::atomic<bool> scriptedIconic{false};
std::atomic<int> iconicQuestions{0};
BOOL WINAPI scriptedIsIconic(HWND) {
  ++iconicQuestions;
  return scriptedIconic ? TRUE : FALSE;
}

// Any program can send a restore's WM_SIZE to a minimised window: the loop asks the platform again
// and keeps waiting, one question per wake, until the platform says the window shows.
TEST_F(FrameLoop, ForgedRestoreOfAMinimisedWindowRunsNoFrame) {
  const ScopedOverride iconic(sys().IsIconic, &scriptedIsIconic);
  scriptedIconic = false;
  std::atomic<int> rendersWhileMinimised{0};
  std::atomic<bool> stop{false};
  std::atomic<int> passesAnswered{0};
  std::thread waker;
  app.atRender = [&](TestApplication& a) {
    if (scriptedIconic) {
      ++rendersWhileMinimised;
      a.requestClose(0);
      return;
    }
    if (a.count(Hook::kRender) == 3) {
      scriptedIconic = true;
      ::SendMessageA(a.window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
      const HWND target = a.window;
      waker = std::thread([&, target] {
        // Each message wakes one pass, which must ask the platform before it could render.
        for (int pass = 0; pass < 5 && !stop; ++pass) {
          const int asked = iconicQuestions;
          ::PostMessageA(target, WM_NULL, 0, 0);
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (iconicQuestions == asked && !stop && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          if (iconicQuestions == asked) {
            break;
          }
          ++passesAnswered;
        }
        scriptedIconic = false;
        ::PostMessageA(target, WM_SIZE, SIZE_RESTORED, MAKELPARAM(960, 540));
      });
    } else if (a.count(Hook::kRender) == 4) {
      a.requestClose(0);
    }
  };
  EXPECT_EQ(0, app.run());
  stop = true;
  if (waker.joinable()) {
    waker.join();
  }
  EXPECT_FALSE(app.overran());
  EXPECT_EQ(0, rendersWhileMinimised.load());
  EXPECT_EQ(5, passesAnswered.load());
  EXPECT_EQ(4, app.count(Hook::kRender));
}

TEST_F(FrameLoop, StartFullScreenSwitchesOnceBeforeShowing) {
  const struct {
    bool alreadyFullScreen;
    const char* expectedLog;
  } cases[] = {{false, "PPV"}, {true, "V"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alreadyFullScreen);
    placementLog.clear();
    TestApplication starter;
    starter.startFullScreen = true;
    starter.isFullScreen = c.alreadyFullScreen;
    starter.closeAfterUpdates = 0;
    bool topmostAtInit = true;
    starter.atInit = [&](TestApplication& a) {
      topmostAtInit = (::GetWindowLongA(a.window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    };
    int widthAtClose = 0;
    starter.atMessage = [&](TestApplication& a, UINT message, WPARAM,
                            LPARAM) -> std::optional<LRESULT> {
      if (message == WM_CLOSE) widthAtClose = a.clientWidth;
      return std::nullopt;
    };
    ScopedOverride position(sys().SetWindowPos, &loggingSetWindowPos);
    ScopedOverride show(sys().ShowWindow, &loggingShowWindow);

    EXPECT_EQ(0, starter.run());

    EXPECT_FALSE(topmostAtInit);
    EXPECT_EQ(c.expectedLog, placementLog.substr(0, std::string(c.expectedLog).size()));
    EXPECT_EQ(c.alreadyFullScreen ? 960 : 1920, widthAtClose);
  }
}

}  // namespace
}  // namespace velmora
