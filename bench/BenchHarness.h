// What every benchmark program shares: the clock, the command line, the figures it prints, and the
// probe that runs after each presented frame and walks the run through its phases.
//
// A program prints one line per figure, "figure <name> <value>", to standard output; scripts/bench
// collects them. The harness calls the platform directly, never through the framework's table, so
// that wrapping table entries (the probe, the call profiler) never measures the harness itself.
#pragma once

#include <windows.h>

#include <cstdint>

namespace bench {

// Performance-counter ticks now, and the counter's ticks per second.
std::int64_t now();
double ticksPerSecond();
double millisecondsBetween(std::int64_t start, std::int64_t end);

// Processor time of the whole process (all its threads, the driver's included), in seconds.
double processCpuSeconds();

enum class Mode {
  kStartup,  // end the program right after the first presented frame
  kLoop,     // run the frame loop through the measuring phases, then end
  kLatency,  // print the clock for calibration, then the counter at which each key press is seen
};

struct Options {
  Mode mode = Mode::kStartup;
  double loopSeconds = 3.0;  // length of the throughput phase
  int samples = 0;           // the baseline's multisample count; 0: no multisampling
  bool hold = false;         // wait at the memory mark until a line arrives on standard input
  int presses = 0;           // latency run: the window closes after this many key releases
  bool keyStates = false;    // the baseline reads the key states once per frame, as the
                             // framework's input snapshot does before each update step
  bool gdiplus = false;      // the baseline starts GDI+ for the run, as the framework's run does
};

// "startup", "loop [seconds]" or "latency PRESSES", then any of "samples N", "hold",
// "keystates" and "gdiplus"; anything
// else falls back to the start-up run.
Options parseOptions(int argc, char** argv);

// Records a figure; all of them are printed by printFigures(), so that printing costs no time
// inside the measured run.
void recordFigure(const char* name, double value);
void printFigures();

// The working set in KiB, as Windows reports it.
double workingSetKiB();

// Records the working set, then prints "memory-mark" and, with options.hold, waits for a line on
// standard input: scripts/bench reads the host's count of the process's resident anonymous memory
// (the driver's included) meanwhile, at this same point of the run. Committed private memory as
// the process itself can see it is no figure: under Wine it counts only the Windows-side heap, in
// 64 KiB steps, and misses what the driver holds.
void recordMemoryFigures(const Options& options);

// Called right after every presented frame. In a start-up run the first frame records the time to
// first frame and closes the window; in a loop run the frames pass through a warm-up, the timed
// throughput phase (frames per second: the median of its quarter-second windows, and the mean;
// processor time per frame; allocations per frame), a phase in which every frame posts a
// batch of ordinary messages (allocations per message), and then the window is closed.
// Allocations are calls of malloc, calloc and realloc (operator new among them); the calls of
// operator new alone are given beside them.
// The key-to-hook latency run: the harness (bench/key_latency.py) presses the space bar through
// XTest, stamped with the host's CLOCK_MONOTONIC_RAW, on which Wine's performance counter runs.
// The program prints "clock COUNTER" after each of its first frames, for the harness to calibrate
// the two clocks against each other, then for every press "seen PRESS KIND COUNTER" the first time
// each of its hooks sees the key down (KIND: step, frame, event or raw), and "released PRESS" when
// the key comes up. The window is closed after options.presses releases. The harness runs two
// programs at once and gives the keyboard focus to each in turn: a line "focus" on standard input
// has the window take it, and "focus 1" / "focus 0" tell when it has gained or lost it; a line
// "close" closes the window. (Asked of
// the program itself: a change of the X focus from outside left the two programs' windows racing
// for Wine's foreground here, and presses went to the other program.)
class KeyLatencyRecorder {
 public:
  explicit KeyLatencyRecorder(const Options& options) : options_(options) {}
  void setWindow(HWND window) { window_ = window; }
  // After every presented frame: the calibration lines.
  void afterPresent();
  // The hook `kind` sees the key down now; printed once per press and kind.
  void seen(const char* kind);
  // The key went up: the next press begins.
  void released();
  // The window gained or lost the keyboard focus.
  void focused(bool focused);
  // The message the window procedure passes to takeFocus: the harness asked for the focus.
  static constexpr UINT kTakeFocusMessage = WM_APP + 0x4B;
  // Makes the window the foreground window with the keyboard focus.
  static void takeFocus(HWND window);

 private:
  static constexpr int kCalibrationFrames = 200;
  static constexpr int kKinds = 4;
  Options options_;
  HWND window_ = nullptr;
  int frames_ = 0;
  int press_ = 1;
  bool listening_ = false;
  const char* seenKinds_[kKinds] = {};
};

class FrameProbe {
 public:
  enum class Phase { kFirstFrame, kWarmUp, kThroughput, kMessages, kClosing };

  FrameProbe(std::int64_t winMainStart, const Options& options);

  // The window that receives the close request and the message batches.
  void setWindow(HWND window) { window_ = window; }
  void afterPresent();
  Phase phase() const { return phase_; }
  // The latency run's recorder (its presses and calibration lines).
  KeyLatencyRecorder& latency() { return latency_; }

  // Called when a phase begins, for the call profiler; may be null.
  void (*onPhaseBegin)(Phase phase) = nullptr;

 private:
  void enter(Phase phase, std::int64_t at);
  void postMessageBatch();
  void recordPixelFormat();
  void recordAllocations(const char* all, const char* newOnly, double per);

  std::int64_t winMainStart_;
  Options options_;
  HWND window_ = nullptr;
  Phase phase_ = Phase::kFirstFrame;
  std::int64_t phaseStart_ = 0;
  std::uint64_t phaseFrames_ = 0;
  std::uint64_t phaseHeapCalls_ = 0;
  std::uint64_t phaseNewCalls_ = 0;
  std::uint64_t postedMessages_ = 0;
  // Frame rates of the throughput phase's successive windows.
  static constexpr int kMaxThroughputWindows = 256;
  double windowRates_[kMaxThroughputWindows] = {};
  int windowCount_ = 0;
  double phaseCpuSeconds_ = 0.0;
  std::int64_t windowStart_ = 0;
  std::uint64_t windowFirstFrame_ = 0;
  KeyLatencyRecorder latency_;
};

}  // namespace bench
