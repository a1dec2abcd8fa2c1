// The frame loop's pace on a real window: the steps follow the time the timer measures, carried
// from pass to pass; update steps keep coming over real time; and an inactive loop waits for
// messages instead of spinning. Each case fails within a bound of its own, with what it saw.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/PlatformCalls.h"
#include "support/MessageBoxRecorder.h"
#include "support/OtherWindow.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

using Hook = TestApplication::Hook;

// A counter of 1000 ticks a second that advances 10 ticks with every read: each frame the timer
// measures is exactly 10 ms.
std::int64_t scriptedTicks = 0;

BOOL WINAPI scriptedFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = 1000;
  return TRUE;
}

BOOL WINAPI scriptedCounter(LARGE_INTEGER* counter) {
  scriptedTicks += 10;
  counter->QuadPart = scriptedTicks;
  return TRUE;
}

// The timer is the process's and is never reset, so this case must be the first to run a loop.
TEST(FrameLoopPace, StepsFollowTheMeasuredTimeCarriedAcrossFrames) {
  ScopedOverride<decltype(PlatformCalls::QueryPerformanceFrequency)> frequency{
      sys().QueryPerformanceFrequency, &scriptedFrequency};
  ScopedOverride<decltype(PlatformCalls::QueryPerformanceCounter)> counter{
      sys().QueryPerformanceCounter, &scriptedCounter};
  ScopedMessageBoxRecorder boxes;
  constexpr int kFrames = 300;
  TestApplication app;
  app.atRender = [](TestApplication& a) {
    if (a.count(Hook::kRender) == kFrames) {
      sys().PostMessageA(a.window, WM_CLOSE, 0, 0);
    }
  };

  EXPECT_EQ(0, app.run());

  // 300 frames of 10 ms are 3 s, 180 steps' worth; a step's worth may still wait in the
  // accumulator. A loop that dropped the remainder of each 10 ms frame would take no step at all.
  EXPECT_EQ(kFrames, app.count(Hook::kRender));
  EXPECT_GE(app.count(Hook::kUpdate), 179);
  EXPECT_LE(app.count(Hook::kUpdate), 180);
  EXPECT_LE(app.timeAccumulator, 0.016666668f);
  EXPECT_TRUE(boxes.calls().empty());
}

TEST(FrameLoopPace, UpdateStepsKeepComingOverRealTime) {
  ScopedMessageBoxRecorder boxes;
  TestApplication app;
  app.closeAfterUpdates = 60;
  // One second's steps; the time limit gives a loop under load many times that.
  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran()) << "no 60 update steps in " << app.runTimeLimitSeconds
                              << " s of frames: the timer measured no time";
  EXPECT_GE(app.count(Hook::kUpdate), 60);
}

// The loop's passes while the window is inactive, and its waits.
TestApplication* inactiveApp = nullptr;
int inactivePeeks = 0;
int waits = 0;
bool closedForSpinning = false;
constexpr int kSpinLimit = 20000;

BOOL WINAPI countingPeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  if (inactiveApp != nullptr && !inactiveApp->isActive && ++inactivePeeks == kSpinLimit &&
      waits == 0) {
    closedForSpinning = true;
    realPlatformCalls().PostMessageA(inactiveApp->window, WM_CLOSE, 0, 0);
  }
  return realPlatformCalls().PeekMessageA(message, window, first, last, remove);
}

BOOL WINAPI closingWaitMessage() {
  if (++waits == 1) {
    realPlatformCalls().PostMessageA(inactiveApp->window, WM_CLOSE, 0, 0);
  }
  return realPlatformCalls().WaitMessage();
}

TEST(FrameLoopPace, AnInactiveLoopWaitsInsteadOfSpinning) {
  ScopedOverride<decltype(PlatformCalls::PeekMessageA)> peek{sys().PeekMessageA,
                                                             &countingPeekMessage};
  ScopedOverride<decltype(PlatformCalls::WaitMessage)> wait{sys().WaitMessage, &closingWaitMessage};
  ScopedMessageBoxRecorder boxes;
  TestApplication app;
  inactiveApp = &app;
  // A real deactivation: a window of the test's own takes the foreground. (A forged WA_INACTIVE
  // changes nothing while the main window is in front.)
  std::unique_ptr<OtherWindow> other;
  app.atRender = [&other](TestApplication& a) {
    if (a.count(Hook::kRender) == 3) {
      other = std::make_unique<OtherWindow>();
    }
  };

  EXPECT_EQ(0, app.run());
  inactiveApp = nullptr;

  EXPECT_FALSE(closedForSpinning) << kSpinLimit << " passes while inactive without a wait";
  EXPECT_EQ(1, waits);
  EXPECT_EQ(3, app.count(Hook::kRender));
  EXPECT_FALSE(app.isActive);
}

}  // namespace
}  // namespace velmora
