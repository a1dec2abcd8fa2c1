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

// The platform's answer which window is in front, scripted: none until `unknownUntil`, and every
// question asked meanwhile counted. Set from the render hook, read in the frame loop's thread.
std::chrono::steady_clock::time_point unknownUntil;
int unanswered = 0;
HWND WINAPI foregroundUnknownForAWhile() {
  if (std::chrono::steady_clock::now() < unknownUntil) {
    ++unanswered;
    return nullptr;
  }
  return realPlatformCalls().GetForegroundWindow();
}

// A deactivation while the platform has no foreground window (a switch under way), the check after
// the queue empties finding none either, and then the window in front again with no message at
// all: the window becomes active and the frames come back, and the loop asked in between without
// spinning.
TEST_F(Activation, AWindowInFrontAgainWithoutAMessageBecomesActive) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kNoAnswer = std::chrono::milliseconds(300);
  ScopedOverride foreground(sys().GetForegroundWindow, &foregroundUnknownForAWhile);
  unknownUntil = Clock::now();
  unanswered = 0;
  bool deactivated = false;
  bool inactiveAfterMessage = false;
  int rendersAtDeactivation = -1;
  int activationsSince = 0;
  int rendersAtReturn = -1;
  bool returnedAfterTheSwitch = false;
  bool inFrontAtReturn = false;
  int unansweredAtReturn = -1;
  int activationsAtReturn = -1;
  app.atMessage = [&](TestApplication&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_ACTIVATE && deactivated) {
      ++activationsSince;
    }
    return std::nullopt;
  };
  app.atRender = [&](TestApplication& a) {
    const int renders = a.count(Hook::kRender);
    if (renders == 5) {
      ::SetForegroundWindow(a.window);
    } else if (renders == 10) {
      unknownUntil = Clock::now() + kNoAnswer;
      ::SendMessageA(a.window, WM_ACTIVATE, WA_INACTIVE, 0);
      deactivated = true;
      inactiveAfterMessage = !a.isActive;
      rendersAtDeactivation = renders;
    } else if (deactivated && rendersAtReturn < 0) {
      rendersAtReturn = renders;
      returnedAfterTheSwitch = Clock::now() >= unknownUntil;
      inFrontAtReturn = ::GetForegroundWindow() == a.window;
      unansweredAtReturn = unanswered;
      activationsAtReturn = activationsSince;
    } else if (rendersAtReturn >= 0 && renders >= rendersAtReturn + 5) {
      a.requestClose(0);
    }
  };

  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran()) << "the window in front stayed inactive";
  ASSERT_TRUE(deactivated);
  // With no answer the message's wParam decided.
  EXPECT_TRUE(inactiveAfterMessage);
  ASSERT_GE(rendersAtReturn, 0) << "no frame after the deactivation";
  EXPECT_EQ(rendersAtDeactivation + 1, rendersAtReturn);
  EXPECT_TRUE(returnedAfterTheSwitch) << "a frame while the platform had no answer";
  EXPECT_TRUE(inFrontAtReturn);
  EXPECT_EQ(0, activationsAtReturn) << "a WM_ACTIVATE came: the test shows nothing";
  // The message and the check after it, and then more while it waited; a loop that spins asks
  // thousands of times in that time, one that waits with growing limits a handful.
  EXPECT_GE(unansweredAtReturn, 2);
  EXPECT_LE(unansweredAtReturn, 30) << "the loop spun while it waited for an answer";
  EXPECT_GE(app.count(Hook::kRender), rendersAtReturn + 5);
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
