// The frame loop: drain the queue, sleep while inactive or minimised (or, in wait mode, until an
// event), otherwise run the fixed update steps with fresh input before each, render once and
// present.
#include "GL3Application.h"
#include "input/GamepadInput.h"
#include "input/InputEventsLogic.h"
#include "input/KeyboardInput.h"
#include "input/MouseInput.h"
#include "loop/FrameLoopLogic.h"
#include "loop/FrameTimer.h"
#include "loop/FrameTimerLogic.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace velmora {

namespace {

// While the frame loop runs: onResize reports sizes, and wakeUp posts to the window.
class FrameLoopScope {
 public:
  FrameLoopScope(std::atomic<HWND>& wakeTarget, bool& reportsOn, HWND window)
      : wakeTarget_(wakeTarget), reportsOn_(reportsOn) {
    wakeTarget_ = window;
    reportsOn_ = true;
  }
  ~FrameLoopScope() {
    wakeTarget_ = nullptr;
    reportsOn_ = false;
  }
  FrameLoopScope(const FrameLoopScope&) = delete;
  FrameLoopScope& operator=(const FrameLoopScope&) = delete;

 private:
  std::atomic<HWND>& wakeTarget_;
  bool& reportsOn_;
};

// Names the queued message being dispatched for the length of the dispatch, on every way out.
class PostedInDispatch {
 public:
  PostedInDispatch(const MSG*& slot, const MSG& message) : slot_(slot), saved_(slot) {
    slot_ = &message;
  }
  ~PostedInDispatch() { slot_ = saved_; }
  PostedInDispatch(const PostedInDispatch&) = delete;
  PostedInDispatch& operator=(const PostedInDispatch&) = delete;

 private:
  const MSG*& slot_;
  const MSG* saved_;
};

}  // namespace

void GL3Application::waitForNextMessage(const FramePassState& pass) {
  // Only an active, shown window in wait mode has a timeout; every other wait lasts until a
  // message, as without one.
  const std::uint32_t timeout =
      pass.waitForEvents && (pass.active || pass.renderWhileInactive) && !pass.minimised
          ? waitTimeoutMilliseconds(waitTimeoutSeconds)
          : kNoTimeout;
  if (timeout == kNoTimeout) {
    sys().WaitMessage();
    return;
  }
  const DWORD woken =
      sys().MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (woken == WAIT_TIMEOUT) {
    waitTimeout.expired = true;
  } else if (woken == WAIT_FAILED) {
    // A refused timed wait must not turn the loop into a busy one.
    sys().WaitMessage();
  }
}

int GL3Application::runFrameLoop() {
  LARGE_INTEGER loopStart = {};
  sys().QueryPerformanceCounter(&loopStart);
  frameClock.startCount = frameClock.latestCount = loopStart.QuadPart;
  frameClock.latestFrameSeconds = 0.0f;
  frameClock.latestElapsedSeconds = 0.0;
  // Sizes are reported from here on, measured from the size the window was created with.
  resizeReports.width = clientWidth;
  resizeReports.height = clientHeight;
  const FrameLoopScope loopScope(wakeTarget, resizeReports.on, window);
  // The first frame runs in wait mode too.
  redrawRequested = true;

  if (startFullScreen && !isFullScreen) {
    toggleFullScreen();
  }
  callRunningWindowProc(sys().ShowWindow, window, SW_SHOWDEFAULT);
  callRunningWindowProc(sys().UpdateWindow, window);

  MSG message = {};
  for (;;) {
    messageSeen = false;
    bool messageTaken = false;
    for (;;) {
      // Taking a message also delivers messages sent from other threads to the procedure.
      const BOOL taken =
          callRunningWindowProc(sys().PeekMessageA, &message, nullptr, 0, 0, PM_REMOVE);
      if (!taken) {
        break;
      }
      messageTaken = messageTaken || wakesFrame(message.message);
      if (message.message == WM_QUIT) {
        return static_cast<int>(message.wParam);
      }
      sys().TranslateMessage(&message);
      {
        const PostedInDispatch dispatching(postedInDispatch, message);
        callRunningWindowProc(sys().DispatchMessageA, &message);
      }
      // The characters this key message produced are in the queue now: taken as UTF-16, so that
      // onText gets them whole while the ANSI procedure still gets its code page.
      if (message.hwnd == window && isKeyMessage(message.message)) {
        dispatchCharactersAsUnicode();
      }
    }

    // A deactivation can arrive before the platform has switched its foreground window, and while
    // it has no answer the loop keeps asking. A full-screen window confirmed inactive is
    // minimised, which runs the procedure.
    if (foregroundCheckDue(activationCheck.toConfirm, isActive, messageTaken || messageSeen)) {
      callRunningWindowProc([this] { confirmActivation(); });
    }

    // A minimised window stays active (its WM_ACTIVATE carries the minimised flag) but shows
    // nothing: the loop waits as while inactive, until the messages of its restore arrive.
    // Minimising sizes the client to 0 x 0 first, so only then, after a WM_SIZE and while the
    // last answer was yes is the window asked: a user32 call in every frame would cost a few
    // percent of the frame rate under Wine.
    FramePassState pass;
    pass.active = isActive;
    pass.renderWhileInactive = renderWhileInactive;
    pass.waitForEvents = waitForEvents;
    if (needsMinimisedCheck(isActive, renderWhileInactive, clientWidth, clientHeight,
                            sizeAndPlace.sizeMessageSinceAnswer, sizeAndPlace.minimisedWhenAsked)) {
      sizeAndPlace.sizeMessageSinceAnswer = false;
      sizeAndPlace.minimisedWhenAsked = sys().IsIconic(window) != FALSE;
      pass.minimised = sizeAndPlace.minimisedWhenAsked;
    }
    // A message sent from another thread runs the procedure inside PeekMessageA without being
    // taken: messageSeen counts it.
    pass.eventArrived = messageTaken || messageSeen || redrawRequested || waitTimeout.expired;
    pass.foregroundAnswerOwed = activationCheck.toConfirm;
    const FramePass next = framePassFor(pass);
    if (next == FramePass::kWait) {
      waitForNextMessage(pass);
      continue;
    }
    if (next == FramePass::kWaitOrAsk) {
      activationCheck.foregroundWaitMilliseconds =
          nextForegroundWaitMilliseconds(activationCheck.foregroundWaitMilliseconds);
      // Only input that arrives from now on wakes it (no MWMO_INPUTAVAILABLE).
      sys().MsgWaitForMultipleObjectsEx(0, nullptr, activationCheck.foregroundWaitMilliseconds,
                                        QS_ALLINPUT, 0);
      continue;
    }
    redrawRequested = false;
    waitTimeout.expired = false;
    reconcileShiftKeys();

    const float elapsed = frameElapsedSeconds();
    // The frame clock reads the counter value the timer has just taken.
    const FrameTimerReading reading = latestFrameTimerReading();
    frameClock.latestFrameSeconds = static_cast<float>(
        secondsBetweenCounts(frameClock.latestCount, reading.counter, reading.frequency));
    frameClock.latestElapsedSeconds =
        secondsBetweenCounts(frameClock.startCount, reading.counter, reading.frequency);
    frameClock.latestCount = reading.counter;

    const float stepInput =
        stepInputSeconds(stepsFollowRealTime, elapsed, frameClock.latestFrameSeconds);
    const FixedSteps steps = waitForEvents ? consumeFixedStepsAtLeastOne(stepInput, timeAccumulator)
                                           : consumeFixedSteps(stepInput, timeAccumulator);
    for (std::int32_t step = 0; step < steps.steps; ++step) {
      MouseInput::instance().snapshot();
      KeyboardInput::instance().snapshot();
      GamepadInput::instance().stepSnapshot();
      onUpdate(fixedTimeStep);
    }
    timeAccumulator = steps.remaining;
    KeyboardInput::instance().takeFrameSnapshot();
    MouseInput::instance().maintainCursorLock();
    MouseInput::instance().takeFrameMotion();
    onFrame(frameClock.latestFrameSeconds);
    onRender();
    sys().SwapBuffers(deviceContext);
  }
}

}  // namespace velmora
