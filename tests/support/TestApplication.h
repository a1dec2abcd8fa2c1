// An application for tests: its hooks record what happened and can be told to close the window
// after a number of updates, throw from a given hook, or set the exit code. Run it like a program:
//
//   velmora::TestApplication app;
//   app.closeAfterUpdates = 3;          // post WM_CLOSE from the third onUpdate
//   EXPECT_EQ(0, app.run());
//   EXPECT_EQ(TestApplication::Hook::kInit, app.hooks.front());
//
// The destructor tidies up what a failed run leaves behind (the context, the window, the class
// registration, a stray quit message), so the next test of the same program starts clean.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "GL3Application.h"

namespace velmora {

class TestApplication : public GL3Application {
 public:
  enum class Hook { kNone, kInit, kUpdate, kRender, kShutdown, kWindowMessage };
  enum class Thrown { kRuntimeError, kInt };

  // What a throwing hook throws: std::runtime_error(kThrownText) or the int kThrownInt.
  static constexpr const char* kThrownText = "TestApplication hook failed.";
  static constexpr int kThrownInt = 42;

  TestApplication() = default;
  ~TestApplication() override;

  // The order of hook calls, window messages excluded (those are in `messages`).
  std::vector<Hook> hooks;
  // Every message that reached onWindowMessage, in order (hwnd, message, wParam, lParam).
  std::vector<MSG> messages;
  // The argument of every onUpdate.
  std::vector<float> updateSteps;
  // Every size onResize received, and what clientWidth and clientHeight held at that call.
  struct Resize {
    int width, height;
    std::int32_t clientWidth, clientHeight;
  };
  std::vector<Resize> resizes;
  // The arguments onInit received.
  int initArgc = -1;
  char** initArgv = nullptr;

  // -1: never close; 0: post WM_CLOSE from onInit; N > 0: post it from the Nth onUpdate.
  int closeAfterUpdates = -1;
  // When set, stored in exitCode just before the close is posted.
  std::optional<std::int32_t> exitCodeAtClose;

  // The hook that throws, what it throws and how many of its calls throw (then it stops).
  // For kWindowMessage, only the message throwMessage throws (0: any message).
  Hook throwFrom = Hook::kNone;
  Thrown thrown = Thrown::kRuntimeError;
  int throwTimes = 1;
  UINT throwMessage = 0;

  // Extra work run inside a hook after it has recorded (and before it closes or throws).
  std::function<void(TestApplication&)> atInit, atUpdate, atRender, atShutdown, atResize;
  // Answers onCloseRequest when set (the default hook's true otherwise).
  std::function<bool(TestApplication&)> atCloseRequest;
  // Runs in onWindowMessage after recording; a value it returns answers the message instead of
  // DefWindowProcA (useful for commands whose default would open a modal loop).
  std::function<std::optional<LRESULT>(TestApplication&, UINT message, WPARAM wParam,
                                       LPARAM lParam)>
      atMessage;

  // A run still going this long after onInit is ended with a quit message (kOverrunExitCode) and
  // reported as a test failure, so a loop that never steps or never waits fails at once with what
  // it did, not at the test program's time limit.
  double runTimeLimitSeconds = 30.0;
  static constexpr int kOverrunExitCode = 0x7E57;
  // Whether the time limit ended the latest run.
  bool overran() const { return overran_; }

  // How many times a hook ran.
  int count(Hook hook) const;
  // Whether onWindowMessage saw the message (with this wParam, when given).
  bool sawMessage(UINT message, std::optional<WPARAM> wParam = std::nullopt) const;

  void onInit(int argc, char** argv) override;
  void onRender() override;
  void onShutdown() override;
  void onUpdate(float stepSeconds) override;
  LRESULT onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void onResize(int width, int height) override;
  bool onCloseRequest() override;

 private:
  void throwIfAsked(Hook hook, UINT message = 0);
  void postClose();
  void startWatchdog();
  void stopWatchdog();

  std::thread watchdog_;
  std::mutex watchdogMutex_;
  std::condition_variable watchdogWake_;
  bool watchdogStop_ = false;
  bool overran_ = false;
};

}  // namespace velmora
