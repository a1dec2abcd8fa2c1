// The frame loop: drain the queue, sleep while inactive or minimised, otherwise run the fixed
// update steps with fresh input before each, render once and present.
#include "FrameLoopLogic.h"
#include "FrameTimer.h"
#include "FrameTimerLogic.h"
#include "GL3Application.h"
#include "input/GamepadInput.h"
#include "input/KeyboardInput.h"
#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"
#include "platform/WindowProcException.h"

namespace velmora {

int GL3Application::runFrameLoop() {
  LARGE_INTEGER loopStart = {};
  sys().QueryPerformanceCounter(&loopStart);
  frameClockStartCount = frameClockLatestCount = loopStart.QuadPart;
  latestFrameSeconds = 0.0f;
  latestElapsedSeconds = 0.0;

  if (startFullScreen && !isFullScreen) {
    toggleFullScreen();
  }
  callRunningWindowProc(sys().ShowWindow, window, SW_SHOWDEFAULT);
  callRunningWindowProc(sys().UpdateWindow, window);

  MSG message = {};
  for (;;) {
    for (;;) {
      // Taking a message also delivers messages sent from other threads to the procedure.
      const BOOL taken =
          callRunningWindowProc(sys().PeekMessageA, &message, nullptr, 0, 0, PM_REMOVE);
      if (!taken) {
        break;
      }
      if (message.message == WM_QUIT) {
        return static_cast<int>(message.wParam);
      }
      sys().TranslateMessage(&message);
      callRunningWindowProc(sys().DispatchMessageA, &message);
    }

    // A minimised window stays active (its WM_ACTIVATE carries the minimised flag) but shows
    // nothing: the loop waits as while inactive, until the messages of its restore arrive.
    // Minimising sizes the client to 0 x 0 first, so only then is the window asked: a user32 call
    // in every frame would cost a few percent of the frame rate under Wine.
    const bool mayBeMinimised = clientWidth == 0 || clientHeight == 0;
    if (!isActive || (mayBeMinimised && sys().IsIconic(window))) {
      sys().WaitMessage();
      continue;
    }

    const float elapsed = frameElapsedSeconds();
    // The frame clock reads the counter value the timer has just taken.
    const FrameTimerReading reading = latestFrameTimerReading();
    latestFrameSeconds = static_cast<float>(
        secondsBetweenCounts(frameClockLatestCount, reading.counter, reading.frequency));
    latestElapsedSeconds =
        secondsBetweenCounts(frameClockStartCount, reading.counter, reading.frequency);
    frameClockLatestCount = reading.counter;

    const FixedSteps steps = consumeFixedSteps(elapsed, timeAccumulator);
    for (std::int32_t step = 0; step < steps.steps; ++step) {
      MouseInput::instance().snapshot();
      KeyboardInput::instance().snapshot();
      GamepadInput::instance().snapshot();
      onUpdate(fixedTimeStep);
    }
    timeAccumulator = steps.remaining;
    onRender();
    sys().SwapBuffers(deviceContext);
  }
}

}  // namespace velmora
