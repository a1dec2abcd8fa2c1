/*
 * Drives the application's hooks from a test's settings. The init, update, render and shutdown
 * hooks record the call first, then run the test's callback, and throw last, so a failing call
 * still shows in the records. A watchdog thread started in onInit is joined in onShutdown or, if
 * that is not reached, in the destructor; when its limit passes it posts a quit message to the
 * loop's thread.
 */
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace velmora {

TestApplication::~TestApplication() {
  // Comes first because the watchdog thread uses this object's members, and destroying a joinable
  // std::thread would terminate the program.
  stopWatchdog();
  // A failed run leaves the context, the window and the class for the process to clean up.
  if (deviceContext != nullptr) {
    destroyGLContext();
  }
  if (window != nullptr && ::IsWindow(window)) {
    // Detached first, so its destruction posts no quit message for the next test's loop.
    sys().SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    sys().DestroyWindow(window);
  }
  sys().UnregisterClassA(windowClass.lpszClassName, moduleHandle);
  try {
    rethrowWindowProcException();
  } catch (...) {
    // Held by a procedure after the last point that would have rethrown it: dropped here.
  }
  MSG stray = {};
  // Runs after the watchdog has been joined, so a quit message it posted late is removed here too.
  while (::PeekMessageA(&stray, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

int TestApplication::count(Hook hook) const {
  return static_cast<int>(std::count(hooks.begin(), hooks.end(), hook));
}

bool TestApplication::sawMessage(UINT message, std::optional<WPARAM> wParam) const {
  return std::any_of(messages.begin(), messages.end(), [&](const MSG& seen) {
    return seen.message == message && (!wParam || seen.wParam == *wParam);
  });
}

void TestApplication::onInit(int argc, char** argv) {
  startWatchdog();
  hooks.push_back(Hook::kInit);
  initArgc = argc;
  initArgv = argv;
  if (atInit) {
    atInit(*this);
  }
  if (closeAfterUpdates == 0) {
    postClose();
  }
  throwIfAsked(Hook::kInit);
}

void TestApplication::onRender() {
  hooks.push_back(Hook::kRender);
  if (atRender) {
    atRender(*this);
  }
  throwIfAsked(Hook::kRender);
  GL3Application::onRender();
}

void TestApplication::onShutdown() {
  stopWatchdog();
  hooks.push_back(Hook::kShutdown);
  if (atShutdown) {
    atShutdown(*this);
  }
  throwIfAsked(Hook::kShutdown);
}

void TestApplication::onUpdate(float stepSeconds) {
  hooks.push_back(Hook::kUpdate);
  updateSteps.push_back(stepSeconds);
  if (atUpdate) {
    atUpdate(*this);
  }
  // Equality makes the close go out once: with closeAfterUpdates at 3, the third update counts 3
  // and posts, while a fourth counts 4 and does not.
  if (closeAfterUpdates > 0 && count(Hook::kUpdate) == closeAfterUpdates) {
    postClose();
  }
  throwIfAsked(Hook::kUpdate);
}

void TestApplication::onResize(int width, int height) {
  resizes.push_back({width, height, clientWidth, clientHeight});
  if (atResize) {
    atResize(*this);
  }
}

bool TestApplication::onCloseRequest() {
  return atCloseRequest ? atCloseRequest(*this) : GL3Application::onCloseRequest();
}

LRESULT TestApplication::onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG seen = {};
  seen.hwnd = window;
  seen.message = message;
  seen.wParam = wParam;
  seen.lParam = lParam;
  messages.push_back(seen);
  std::optional<LRESULT> answer;
  if (atMessage) {
    answer = atMessage(*this, message, wParam, lParam);
  }
  // Checked before the answer is used, so a requested throw wins over a value atMessage returned.
  throwIfAsked(Hook::kWindowMessage, message);
  if (answer) {
    return *answer;
  }
  return GL3Application::onWindowMessage(window, message, wParam, lParam);
}

void TestApplication::throwIfAsked(Hook hook, UINT message) {
  if (hook != throwFrom || throwTimes <= 0) {
    return;
  }
  // Messages other than the chosen one return here without using up throwTimes.
  if (hook == Hook::kWindowMessage && throwMessage != 0 && message != throwMessage) {
    return;
  }
  --throwTimes;
  if (thrown == Thrown::kInt) {
    throw kThrownInt;
  }
  throw std::runtime_error(kThrownText);
}

void TestApplication::startWatchdog() {
  stopWatchdog();
  overran_ = false;
  watchdogStop_ = false;
  const DWORD loopThread = ::GetCurrentThreadId();
  const auto limit = std::chrono::duration<double>(runTimeLimitSeconds);
  watchdog_ = std::thread([this, loopThread, limit] {
    std::unique_lock<std::mutex> lock(watchdogMutex_);
    // False only when the limit passed with watchdogStop_ still unset; a spurious wake-up goes
    // back to waiting for the time left.
    if (!watchdogWake_.wait_for(lock, limit, [this] { return watchdogStop_; })) {
      overran_ = true;
      // A thread message wakes WaitMessage and ends the loop like any quit.
      ::PostThreadMessageA(loopThread, WM_QUIT, kOverrunExitCode, 0);
    }
  });
}

void TestApplication::stopWatchdog() {
  if (!watchdog_.joinable()) {
    return;
  }
  {
    // Setting the flag under the mutex keeps the notification from falling between the watchdog's
    // check and its sleep. The lock must be gone before join, since the watchdog needs it to wake.
    std::lock_guard<std::mutex> lock(watchdogMutex_);
    watchdogStop_ = true;
  }
  watchdogWake_.notify_all();
  watchdog_.join();
  // Read after join, so the watchdog's write to it is complete.
  if (overran_) {
    ADD_FAILURE() << "the run had not ended " << runTimeLimitSeconds
                  << " s after onInit: " << count(Hook::kUpdate) << " updates, "
                  << count(Hook::kRender) << " renders, active " << (isActive ? "yes" : "no");
  }
}

void TestApplication::postClose() {
  if (exitCodeAtClose) {
    exitCode = *exitCodeAtClose;
  }
  sys().PostMessageA(window, WM_CLOSE, 0, 0);
}

}  // namespace velmora
