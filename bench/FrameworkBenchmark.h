// The framework benchmark: an application derived from GL3Application with the defaults a user
// would keep, timed through the probe that sits behind the table's SwapBuffers entry.
#pragma once

#include <cstdint>

#include "input/KeyboardInput.h"

#include "BenchHarness.h"
#include "GL3Application.h"
#include "platform/PlatformCalls.h"

namespace bench {

// Puts the probe behind sys().SwapBuffers (in front of whatever the entry held) and makes the
// table's message box and assertion report print instead of blocking, for the life of the object.
class ProbedPresentation {
 public:
  ProbedPresentation(FrameProbe& probe, const velmora::GL3Application& application);
  ~ProbedPresentation();
  ProbedPresentation(const ProbedPresentation&) = delete;
  ProbedPresentation& operator=(const ProbedPresentation&) = delete;

 private:
  decltype(velmora::PlatformCalls::SwapBuffers) savedSwapBuffers_;
  decltype(velmora::PlatformCalls::MessageBoxA) savedMessageBox_;
  decltype(velmora::PlatformCalls::_wassert) savedAssert_;
};

class FrameworkBenchmark : public velmora::GL3Application {
 public:
  explicit FrameworkBenchmark(const Options& options) : options_(options) {}

  // Swap interval 0, so that the loop runs as fast as it can.
  void onInit(int argc, char** argv) override;
  // In a loop run: the cost of the registry lookup and of the frame timer, and the memory held.
  void onShutdown() override;
  // In a latency run: when the fixed step, the per-frame hook and the key event first see the
  // space bar down.
  void onUpdate(float stepSeconds) override;
  void onFrame(float seconds) override;
  void onKey(const velmora::KeyEvent& event) override;
  // In a latency run: tells the harness when the window has the keyboard focus.
  void onFocus(bool focused) override;
  // In a latency run: the harness's request for the focus.
  LRESULT onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // The latency run's recorder; null in other runs.
  KeyLatencyRecorder* latency = nullptr;

 private:
  Options options_;
};

// Runs the framework benchmark from the top of WinMain and prints its figures; returns run()'s
// result. onPhaseBegin (may be null) is told when each phase of the run begins.
int runFrameworkBenchmark(std::int64_t winMainStart, void (*onPhaseBegin)(FrameProbe::Phase));

}  // namespace bench
