// The framework benchmark's application, its probe behind SwapBuffers, and its micro-costs.
#include "FrameworkBenchmark.h"

#include <cstdio>

#include "HeapCounter.h"
#include "input/GamepadInput.h"
#include "loop/FrameTimer.h"
#include "platform/PlatformCalls.h"
#include "support/AllocationCounter.h"
#include "wgl/ExtensionRegistry.h"
#include "wgl/WGL_EXT_swap_control.h"

namespace bench {

namespace {

// Runs the framework's own application under the probe by swapping entries of its table of
// platform calls for the length of the run. Every SwapBuffers call then presents first and lets
// the probe act afterwards, while the input hooks report to the latency recorder when one is set.
// In a loop run onShutdown adds the cost of single framework calls and the memory figures once the
// frames are done. The probe and the application are reached through globals, because a
// replacement must keep the platform function's signature and has no room for a context argument.
FrameProbe* activeProbe = nullptr;
const velmora::GL3Application* probedApplication = nullptr;
decltype(velmora::PlatformCalls::SwapBuffers) forwardedSwapBuffers = nullptr;

// Presents before probing, so the probe's timestamp includes the present itself. The window is
// read from the application on each call, giving the probe the current handle before it posts
// anything, and the caller still receives the real result.
BOOL WINAPI probedSwapBuffers(HDC deviceContext) {
  const BOOL presented = forwardedSwapBuffers(deviceContext);
  activeProbe->setWindow(probedApplication->window);
  activeProbe->afterPresent();
  return presented;
}

// Answers as if OK had been pressed, so an unattended run does not stop at a dialog.
int WINAPI printedMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT) {
  std::printf("messagebox %s: %s\n", caption, text);
  return IDOK;
}

// Returns after printing, so the program carries on past a failed assertion.
void __cdecl printedAssert(const wchar_t* expression, const wchar_t*, unsigned line) {
  std::printf("assertion %ls (line %u)\n", expression, line);
}

// Nanoseconds per call of f over a fixed number of calls.
template <typename Function>
double nanosecondsPerCall(int calls, Function&& f) {
  // The cost of the loop and of calling f is included. 200,000 calls in 50,000 ticks at 10,000,000
  // ticks per second are 5 ms, or 25 ns per call.
  const std::int64_t start = now();
  for (int i = 0; i < calls; ++i) {
    f();
  }
  return static_cast<double>(now() - start) * 1e9 / ticksPerSecond() / calls;
}

// Keeps results alive so that the measured calls are not optimised away.
volatile int resultSink = 0;

}  // namespace

// Takes over three table entries, keeping the old ones for the destructor. What it forwards to is
// whatever the slot held, so a profiler installed earlier goes on timing SwapBuffers, with the
// probe's work outside that time.
ProbedPresentation::ProbedPresentation(FrameProbe& probe,
                                       const velmora::GL3Application& application)
    : savedSwapBuffers_(velmora::sys().SwapBuffers),
      savedMessageBox_(velmora::sys().MessageBoxA),
      savedAssert_(velmora::sys()._wassert) {
  activeProbe = &probe;
  probedApplication = &application;
  forwardedSwapBuffers = savedSwapBuffers_;
  velmora::sys().SwapBuffers = &probedSwapBuffers;
  velmora::sys().MessageBoxA = &printedMessageBox;
  velmora::sys()._wassert = &printedAssert;
}

ProbedPresentation::~ProbedPresentation() {
  // The entries go back before the globals are cleared, so the table never leads to a probe that
  // is already null.
  velmora::sys().SwapBuffers = savedSwapBuffers_;
  velmora::sys().MessageBoxA = savedMessageBox_;
  velmora::sys()._wassert = savedAssert_;
  activeProbe = nullptr;
  probedApplication = nullptr;
}

// Interval 0 turns off the wait for the display's refresh, which would otherwise cap the frame
// rate being measured.
void FrameworkBenchmark::onInit(int, char**) { wglSwapIntervalEXT(0); }

void FrameworkBenchmark::onUpdate(float) {
  // True on every step while the key is held; the recorder prints only the first sighting of each
  // press. `latency` is null outside a latency run.
  if (latency != nullptr && velmora::keyboard.keyDown(VK_SPACE)) {
    latency->seen("step");
  }
}

void FrameworkBenchmark::onFrame(float) {
  if (latency != nullptr && velmora::keyboard.frameKeyDown(VK_SPACE)) {
    latency->seen("frame");
  }
}

void FrameworkBenchmark::onKey(const velmora::KeyEvent& event) {
  if (latency == nullptr || event.virtualKey != VK_SPACE) {
    return;
  }
  if (event.down) {
    latency->seen("event");
  } else {
    // The release ends the press, after which the recorder accepts each kind again.
    latency->released();
  }
}

void FrameworkBenchmark::onFocus(bool focused) {
  if (latency != nullptr) {
    latency->focused(focused);
  }
}

LRESULT FrameworkBenchmark::onWindowMessage(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  // The request arrives from the thread reading standard input and is carried out here, on the
  // window's thread. Other messages keep the base class's handling.
  if (message == KeyLatencyRecorder::kTakeFocusMessage) {
    KeyLatencyRecorder::takeFocus(window);
    return 0;
  }
  return GL3Application::onWindowMessage(window, message, wParam, lParam);
}

void FrameworkBenchmark::onShutdown() {
  if (options_.mode != Mode::kLoop) {
    return;
  }
  constexpr int kLookups = 200000;
  // Both lookup loops run between these readings and the figures below, hence the divisor of twice
  // kLookups. recordFigure in between does not allocate and so leaves the counts alone.
  const std::uint64_t heapCallsBefore = heapCalls();
  const std::uint64_t newCallsBefore = velmora::totalAllocations();
  recordFigure("has_extension_ns", nanosecondsPerCall(kLookups, [] {
                 resultSink = resultSink + velmora::hasExtension("WGL_ARB_create_context");
               }));
  recordFigure("has_extension_miss_ns", nanosecondsPerCall(kLookups, [] {
                 resultSink = resultSink + velmora::hasExtension("WGL_NOT_AN_EXTENSION");
               }));
  if (heapCallsCounted()) {
    recordFigure("has_extension_allocations",
                 static_cast<double>(heapCalls() - heapCallsBefore) / (2.0 * kLookups));
  }
  recordFigure(
      "has_extension_new",
      static_cast<double>(velmora::totalAllocations() - newCallsBefore) / (2.0 * kLookups));

  // After the loop, so that the loop's own timer history is what the loop made it.
  constexpr int kTimerCalls = 100000;
  recordFigure("frame_elapsed_seconds_ns", nanosecondsPerCall(kTimerCalls, [] {
                 resultSink = resultSink + (velmora::frameElapsedSeconds() > 0.0f);
               }));

  // The memory as the loop left it: this program never read a pad, so XInput is not loaded.
  recordMemoryFigures(options_);

  // Then the pads: the first snapshot loads XInput and finds every pad absent (no controller
  // here), so a step only reads the tick count; after a device change a snapshot asks all four.
  constexpr int kPadSnapshots = 100000;
  // Far fewer rounds than for the plain snapshot, because each one queries the pads again.
  constexpr int kPadRechecks = 2000;
  velmora::GamepadInput& pads = velmora::GamepadInput::instance();
  // Done once outside the timing, so the one-time cost of the first snapshot is not spread over
  // the figures.
  pads.snapshot();
  recordFigure("gamepad_snapshot_ns", nanosecondsPerCall(kPadSnapshots, [&pads] {
                 pads.snapshot();
                 resultSink = resultSink + pads.connected(0);
               }));
  recordFigure("gamepad_recheck_snapshot_ns", nanosecondsPerCall(kPadRechecks, [&pads] {
                 // Repeated in every round, since otherwise only the first snapshot would take the
                 // slower path.
                 pads.devicesChanged();
                 pads.snapshot();
                 resultSink = resultSink + pads.connected(0);
               }));
}

// Builds the probe before the application, whose latency pointer refers into it, so that the probe
// is destroyed last. The inner block puts the table's entries back before the figures are printed,
// and run()'s result becomes the program's.
int runFrameworkBenchmark(std::int64_t winMainStart, void (*onPhaseBegin)(FrameProbe::Phase)) {
  const Options options = parseOptions(__argc, __argv);
  FrameProbe probe(winMainStart, options);
  probe.onPhaseBegin = onPhaseBegin;
  FrameworkBenchmark application(options);
  if (options.mode == Mode::kLatency) {
    application.latency = &probe.latency();
  }
  int result = 0;
  {
    ProbedPresentation presentation(probe, application);
    result = application.run();
  }
  printFigures();
  return result;
}

}  // namespace bench
