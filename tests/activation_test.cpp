// The window's activity against the platform's real state, with the frame loop running: a
// deactivation another program sends or posts to the foreground window does not stop the frames,
// a deactivation that comes while the window is minimised counts, a window in front again after a
// switch with no answer from the platform becomes active without a message, and frames of an
// active window ask the platform nothing about its state.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "input/KeyboardInput.h"
#include "platform/PlatformCalls.h"
#include "support/MessageBoxRecorder.h"
#include "support/MessageSender.h"
#include "support/OtherWindow.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

using Hook = TestApplication::Hook;

// Types as a user would: the press reaches the foreground window's thread.
void typeKey(int vk, bool down) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(vk);
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ::SendInput(1, &input, sizeof input);
}

// Escape is let go whatever the test came to.
struct EscapeReleased {
  ~EscapeReleased() { typeKey(VK_ESCAPE, false); }
};

class Activation : public testing::Test {
 protected:
  void SetUp() override { app.runTimeLimitSeconds = 60; }

  ScopedMessageBoxRecorder boxes;
  TestApplication app;
};

// A WM_ACTIVATE with WA_INACTIVE sent or posted to the live foreground window, by another process
// or by the program itself: the frames go on, and Escape still ends the program with 0.
TEST_F(Activation, ForeignDeactivationOfTheForegroundWindowKeepsTheFramesComing) {
  const struct {
    const char* name;
    const char* senderMode;  // nullptr: sent by this thread
  } cases[] = {{"sent by another process", "message"},
               {"posted by another process", "post"},
               {"sent by the program itself", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApplication run;
    run.runTimeLimitSeconds = 60;
    EscapeReleased escapeReleased;
    HANDLE sender = nullptr;
    int senderExit = -1;
    int rendersAfter = -1;
    bool escapeTyped = false;
    bool activeAfter = false;
    run.atUpdate = [&](TestApplication& a) {
      if (KeyboardInput::instance().keyPressed(VK_ESCAPE)) {
        a.requestClose(0);
      }
    };
    run.atRender = [&](TestApplication& a) {
      if (a.count(Hook::kRender) == 5) {
        ::SetForegroundWindow(a.window);
        const std::string window = hexText(reinterpret_cast<ULONG_PTR>(a.window));
        if (c.senderMode == nullptr) {
          ::SendMessageA(a.window, WM_ACTIVATE, WA_INACTIVE, 0);
          senderExit = 0;
          rendersAfter = 0;
        } else {
          sender = startMessageSender(window + " " + c.senderMode + " 0x0006 0 0");
          ASSERT_NE(nullptr, sender);
        }
        return;
      }
      if (sender != nullptr && ::WaitForSingleObject(sender, 0) == WAIT_OBJECT_0) {
        DWORD code = 1;
        ::GetExitCodeProcess(sender, &code);
        senderExit = static_cast<int>(code);
        ::CloseHandle(sender);
        sender = nullptr;
        rendersAfter = 0;
        return;
      }
      // Frames after the deactivation: then Escape, typed as a user would.
      if (rendersAfter >= 0 && ++rendersAfter == 20 && !escapeTyped) {
        escapeTyped = true;
        activeAfter = a.isActive;
        typeKey(VK_ESCAPE, true);
      }
    };

    EXPECT_EQ(0, run.run());
    if (sender != nullptr) {
      ::TerminateProcess(sender, 1);
      ::CloseHandle(sender);
    }
    EXPECT_FALSE(run.overran()) << "the frames stopped after the deactivation";
    EXPECT_EQ(0, senderExit);
    EXPECT_TRUE(escapeTyped);
    EXPECT_TRUE(activeAfter);
  }
  EXPECT_TRUE(boxes.calls().empty());
}

// Minimised, then another window brought to the front: the deactivation that comes while the
// window is minimised (its wParam carries the minimised flag) counts, so that a restore which does
// not activate the window (a preview of the task bar) finds it inactive and runs no frames. Brought
// to the front again, it runs them.
TEST_F(Activation, DeactivationWhileMinimisedCounts) {
  constexpr UINT_PTR kTimer = 1;
  std::unique_ptr<OtherWindow> other;
  int rendersAtMinimise = -1;
  int rendersDuringWait = -1;
  bool activeDuringWait = true;
  bool foregroundDuringWait = true;
  int rendersAtReturn = -1;
  app.atUpdate = [&](TestApplication& a) {
    if (a.count(Hook::kUpdate) == 10 && !other) {
      ::ShowWindow(a.window, SW_MINIMIZE);
      other = std::make_unique<OtherWindow>();
      rendersAtMinimise = a.count(Hook::kRender);
      ::SetTimer(a.window, kTimer, 1000, nullptr);
    }
  };
  app.atRender = [&](TestApplication& a) {
    if (rendersAtReturn >= 0 && a.count(Hook::kRender) >= rendersAtReturn + 5) {
      a.requestClose(0);
    }
  };
  app.atMessage = [&](TestApplication& a, UINT message, WPARAM wParam,
                      LPARAM) -> std::optional<LRESULT> {
    if (message == WM_TIMER && wParam == kTimer) {
      ::KillTimer(a.window, kTimer);
      // The rest of the pass that minimised it renders once.
      rendersDuringWait = a.count(Hook::kRender) - rendersAtMinimise;
      activeDuringWait = a.isActive;
      foregroundDuringWait = ::GetForegroundWindow() == a.window;
      rendersAtReturn = a.count(Hook::kRender);
      ::ShowWindow(a.window, SW_RESTORE);
      ::SetForegroundWindow(a.window);
      return 0;
    }
    return std::nullopt;
  };

  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran()) << "the frames did not resume in front";
  ASSERT_NE(-1, rendersDuringWait) << "the timer never came";
  EXPECT_FALSE(foregroundDuringWait);
  EXPECT_FALSE(activeDuringWait);
  EXPECT_LE(rendersDuringWait, 1);
  EXPECT_GE(app.count(Hook::kRender), rendersAtReturn + 5);
}

// The platform's answer which window is in front, scripted: `answerDuringSwitch` (none, or another
// window) until `switchEnds`, and every question asked meanwhile counted. Set from the render hook,
// read in the frame loop's thread.
std::chrono::steady_clock::time_point switchEnds;
HWND answerDuringSwitch = nullptr;
int askedDuringSwitch = 0;
HWND WINAPI foregroundElsewhereForAWhile() {
  if (std::chrono::steady_clock::now() < switchEnds) {
    ++askedDuringSwitch;
    return answerDuringSwitch;
  }
  return realPlatformCalls().GetForegroundWindow();
}

// A deactivation during a switch of the platform's foreground window, the check after the queue
// empties finding the switch still under way, and then the window in front again with no
// activation message: the window becomes active and the frames come back. With no answer the loop
// asks again by itself, waiting with a limit; with another window named it asks when a message
// (here a timer's) wakes it. Neither spins meanwhile.
TEST_F(Activation, AWindowInFrontAgainWithoutAnActivationMessageBecomesActive) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kSwitch = std::chrono::milliseconds(300);
  constexpr UINT_PTR kTimer = 7;
  ScopedOverride foreground(sys().GetForegroundWindow, &foregroundElsewhereForAWhile);
  const struct {
    const char* name;
    HWND answer;
    bool timer;
  } cases[] = {{"no answer, no message", nullptr, false},
               {"another window named, a timer message", ::GetDesktopWindow(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApplication run;
    run.runTimeLimitSeconds = 60;
    switchEnds = Clock::now();
    answerDuringSwitch = c.answer;
    askedDuringSwitch = 0;
    bool deactivated = false;
    bool inactiveAfterMessage = false;
    int rendersAtDeactivation = -1;
    int activationsSince = 0;
    int rendersAtReturn = -1;
    bool returnedAfterTheSwitch = false;
    bool inFrontAtReturn = false;
    int askedAtReturn = -1;
    int activationsAtReturn = -1;
    run.atMessage = [&](TestApplication&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_ACTIVATE && deactivated) {
        ++activationsSince;
      }
      return message == WM_TIMER ? std::optional<LRESULT>(0) : std::nullopt;
    };
    run.atRender = [&](TestApplication& a) {
      const int renders = a.count(Hook::kRender);
      if (renders == 5) {
        ::SetForegroundWindow(a.window);
      } else if (renders == 10) {
        switchEnds = Clock::now() + kSwitch;
        if (c.timer) {
          ::SetTimer(a.window, kTimer, 100, nullptr);
        }
        ::SendMessageA(a.window, WM_ACTIVATE, WA_INACTIVE, 0);
        deactivated = true;
        inactiveAfterMessage = !a.isActive;
        rendersAtDeactivation = renders;
      } else if (deactivated && rendersAtReturn < 0) {
        ::KillTimer(a.window, kTimer);
        rendersAtReturn = renders;
        returnedAfterTheSwitch = Clock::now() >= switchEnds;
        inFrontAtReturn = ::GetForegroundWindow() == a.window;
        askedAtReturn = askedDuringSwitch;
        activationsAtReturn = activationsSince;
      } else if (rendersAtReturn >= 0 && renders >= rendersAtReturn + 5) {
        a.requestClose(0);
      }
    };

    EXPECT_EQ(0, run.run());
    EXPECT_FALSE(run.overran()) << "the window in front stayed inactive";
    ASSERT_TRUE(deactivated);
    EXPECT_TRUE(inactiveAfterMessage);
    ASSERT_GE(rendersAtReturn, 0) << "no frame after the deactivation";
    EXPECT_EQ(rendersAtDeactivation + 1, rendersAtReturn);
    EXPECT_TRUE(returnedAfterTheSwitch) << "a frame while the switch was under way";
    EXPECT_TRUE(inFrontAtReturn);
    EXPECT_EQ(0, activationsAtReturn) << "a WM_ACTIVATE came: the test shows nothing";
    // The message and the check after it, and then a few more while it waited; a loop that spins
    // asks thousands of times in that time.
    EXPECT_GE(askedAtReturn, 2);
    EXPECT_LE(askedAtReturn, 30) << "the loop spun while the switch was under way";
    EXPECT_GE(run.count(Hook::kRender), rendersAtReturn + 5);
  }
  EXPECT_TRUE(boxes.calls().empty());
}

int iconicAsked = 0;
BOOL WINAPI countedIsIconic(HWND window) {
  ++iconicAsked;
  return realPlatformCalls().IsIconic(window);
}
int foregroundAsked = 0;
HWND WINAPI countedGetForegroundWindow() {
  ++foregroundAsked;
  return realPlatformCalls().GetForegroundWindow();
}

// A user32 call in every frame costs a few percent of the frame rate under Wine: the frames of an
// active, shown window do not ask whether it is minimised, nor which window is in front but for
// an activation message.
TEST_F(Activation, FramesOfAnActiveWindowAskNoWindowState) {
  ScopedOverride iconic(sys().IsIconic, &countedIsIconic);
  ScopedOverride foreground(sys().GetForegroundWindow, &countedGetForegroundWindow);
  int iconicAtFrame10 = -1;
  int foregroundAtFrame10 = -1;
  bool activeThroughout = true;
  int activationsAfterFrame10 = 0;
  app.atMessage = [&](TestApplication& a, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_ACTIVATE && a.count(Hook::kRender) >= 10) {
      ++activationsAfterFrame10;
    }
    return std::nullopt;
  };
  app.atRender = [&](TestApplication& a) {
    const int renders = a.count(Hook::kRender);
    activeThroughout = activeThroughout && a.isActive;
    if (renders == 10) {
      iconicAtFrame10 = iconicAsked;
      foregroundAtFrame10 = foregroundAsked;
    } else if (renders == 60) {
      a.requestClose(0);
    }
  };
  EXPECT_EQ(0, app.run());
  ASSERT_GE(app.count(Hook::kRender), 60);
  EXPECT_TRUE(activeThroughout);
  EXPECT_EQ(iconicAtFrame10, iconicAsked) << "IsIconic asked in frames 11 to 60";
  // Asked for a WM_ACTIVATE and once more after it, not per frame.
  EXPECT_LE(foregroundAsked - foregroundAtFrame10, 2 * activationsAfterFrame10)
      << "GetForegroundWindow asked in frames 11 to 60";
}

}  // namespace
}  // namespace velmora
