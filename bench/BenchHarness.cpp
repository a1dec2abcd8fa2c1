// The benchmarks' clock, command line, figures and per-frame probe.
#include "BenchHarness.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HeapCounter.h"
#include "support/AllocationCounter.h"

namespace bench {

namespace {

// Measures a benchmark run from inside the program and collects named figures in fixed storage
// until the run is over. After each presented frame FrameProbe::afterPresent either hands over to
// the key latency recorder or advances a phase machine: first frame, warm-up, throughput,
// messages, closing. Each change of phase goes through enter, which stores the counter values that
// later figures are subtracted from, so a phase's figures must be recorded before the next phase
// is entered. The recorder instead talks line by line over standard input and output, flushing as
// it goes because another process is waiting for the answer.
constexpr double kWarmUpSeconds = 0.5;
// The phase posts one batch on entry and one after each of its first 200 frames, 201 in all. With
// 11 messages a batch, that is 2211 messages if the queue accepts them all.
constexpr std::uint64_t kMessagePhaseFrames = 200;
constexpr double kThroughputWindowSeconds = 0.25;

// Keeps the name's pointer, not a copy, so the text must live until printFigures; string literals
// do.
struct Figure {
  const char* name;
  double value;
};

// Fixed storage: recording a figure inside the measured run must not allocate.
Figure figures[48];
int figureCount = 0;

// The latency run's standard input: a line "focus" asks the window to take the keyboard focus,
// "close" to close.
DWORD WINAPI readFocusRequests(LPVOID window) {
  // fgets keeps the newline, so only the first five characters are compared. Requests are posted
  // instead of carried out here, because SetFocus acts only for the thread that owns the window.
  // End of input ends the thread.
  char line[32];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    if (std::strncmp(line, "focus", 5) == 0) {
      PostMessageA(static_cast<HWND>(window), KeyLatencyRecorder::kTakeFocusMessage, 0, 0);
    } else if (std::strncmp(line, "close", 5) == 0) {
      PostMessageA(static_cast<HWND>(window), WM_CLOSE, 0, 0);
    }
  }
  return 0;
}

}  // namespace

std::int64_t now() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

double ticksPerSecond() {
  // The frequency is fixed while the system runs, so it is queried once, on the first call.
  static const double frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return static_cast<double>(value.QuadPart);
  }();
  return frequency;
}

double millisecondsBetween(std::int64_t start, std::int64_t end) {
  // At 10,000,000 ticks per second, 25,000 ticks give 2.5 ms.
  return static_cast<double>(end - start) * 1000.0 / ticksPerSecond();
}

double processCpuSeconds() {
  FILETIME creation, exit, kernel, user;
  // A failed query yields 0.0 rather than an error.
  if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
    return 0.0;
  }
  const auto seconds = [](const FILETIME& time) {
    // A FILETIME counts units of 100 ns split over two 32-bit halves. The high half must be
    // widened before the shift; a joined value of 10,000,000 is 1 second.
    return static_cast<double>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) *
           1e-7;
  };
  return seconds(kernel) + seconds(user);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  int next = 1;
  if (argc > 1 && std::strcmp(argv[1], "loop") == 0) {
    options.mode = Mode::kLoop;
    next = 2;
    // atof returns 0.0 for a word, so in "loop hold" the length stays 3.0 and "hold" is left for
    // the flag loop below.
    if (argc > 2 && std::atof(argv[2]) > 0.0) {
      options.loopSeconds = std::atof(argv[2]);
      next = 3;
    }
  } else if (argc > 2 && std::strcmp(argv[1], "latency") == 0) {
    // Without a count after "latency" this branch is not taken and the mode stays start-up.
    options.mode = Mode::kLatency;
    options.presses = std::atoi(argv[2]);
    next = 3;
  } else if (argc > 1 && std::strcmp(argv[1], "startup") == 0) {
    next = 2;
  }
  for (; next < argc; ++next) {
    // A final "samples" with no number after it is ignored, as are unknown words.
    if (std::strcmp(argv[next], "samples") == 0 && next + 1 < argc) {
      options.samples = std::atoi(argv[++next]);
    } else if (std::strcmp(argv[next], "hold") == 0) {
      options.hold = true;
    } else if (std::strcmp(argv[next], "keystates") == 0) {
      options.keyStates = true;
    } else if (std::strcmp(argv[next], "gdiplus") == 0) {
      options.gdiplus = true;
    }
  }
  return options;
}

void recordFigure(const char* name, double value) {
  // Once all 48 entries are used, further figures are dropped silently; adding many figures means
  // enlarging the array.
  if (figureCount < static_cast<int>(sizeof figures / sizeof figures[0])) {
    figures[figureCount++] = {name, value};
  }
}

void printFigures() {
  for (int i = 0; i < figureCount; ++i) {
    std::printf("figure %s %.6g\n", figures[i].name, figures[i].value);
  }
  std::fflush(stdout);
}

double workingSetKiB() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    return 0.0;
  }
  return static_cast<double>(counters.WorkingSetSize) / 1024.0;
}

void recordMemoryFigures(const Options& options) {
  // Taken before the mark is printed, so that a possible wait for input cannot alter the figure.
  recordFigure("working_set_kib", workingSetKiB());
  std::printf("memory-mark\n");
  // The reader acts on this line while the program waits below. Left in the buffer of a piped
  // output, it would leave both sides waiting for each other.
  std::fflush(stdout);
  if (options.hold) {
    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr) {
      std::printf("memory-mark: no answer on standard input\n");
    }
  }
}

FrameProbe::FrameProbe(std::int64_t winMainStart, const Options& options)
    : winMainStart_(winMainStart), options_(options), latency_(options) {}

// Starts a phase at time `at`, normally the timestamp of the frame that ended the previous one, so
// no time is lost between them. The first frame's phase never comes through here and uses the
// members' initial zeros. The callback runs last, after the baselines are stored.
void FrameProbe::enter(Phase phase, std::int64_t at) {
  phase_ = phase;
  phaseStart_ = at;
  phaseFrames_ = 0;
  phaseHeapCalls_ = heapCalls();
  phaseNewCalls_ = velmora::totalAllocations();
  if (onPhaseBegin != nullptr) {
    onPhaseBegin(phase);
  }
}

void FrameProbe::postMessageBatch() {
  // Ordinary traffic of a running program: mouse, wheel, keys (the key-down is translated into a
  // character as well), system keys and the key-menu command, raw input, size, and messages that
  // only reach the default procedure.
  RECT client = {};
  // A client rectangle starts at 0,0, so right and bottom are its size, and the WM_SIZE below
  // reports the size the window already has.
  GetClientRect(window_, &client);
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } batch[] = {
      {WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(10, 20)},
      {WM_KEYDOWN, 'A', 1},
      {WM_KEYUP, 'A', static_cast<LPARAM>(0xC0000001u)},
      {WM_CHAR, 'b', 1},
      {WM_SYSKEYDOWN, VK_F10, 1},
      {WM_SYSKEYUP, VK_F10, static_cast<LPARAM>(0xC0000001u)},
      {WM_SYSCOMMAND, SC_KEYMENU, 0},
      {WM_INPUT, RIM_INPUT, 0},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom)},
      {WM_USER + 1, 0, 0},
  };
  for (const auto& entry : batch) {
    if (PostMessageA(window_, entry.message, entry.wParam, entry.lParam)) {
      // Only messages the queue accepted count, since this total is the divisor of the per-message
      // figures.
      ++postedMessages_;
    }
  }
}

void FrameProbe::recordAllocations(const char* all, const char* newOnly, double per) {
  // When the heap is not being counted the figure is left out, so that a missing count is not
  // mistaken for zero allocations.
  if (heapCallsCounted()) {
    recordFigure(all, static_cast<double>(heapCalls() - phaseHeapCalls_) / per);
  }
  recordFigure(newOnly, static_cast<double>(velmora::totalAllocations() - phaseNewCalls_) / per);
}

void FrameProbe::recordPixelFormat() {
  // What the frames are drawn into: the throughput depends on it as much as on the loop.
  HDC deviceContext = wglGetCurrentDC();
  // Relies on a context being current on the calling thread, as it is straight after a present.
  const int format = GetPixelFormat(deviceContext);
  PIXELFORMATDESCRIPTOR descriptor = {};
  DescribePixelFormat(deviceContext, format, sizeof descriptor, &descriptor);
  recordFigure("pixel_format", format);
  recordFigure("pixel_format_depth_bits", descriptor.cDepthBits);
  recordFigure("pixel_format_stencil_bits", descriptor.cStencilBits);
  recordFigure("pixel_format_alpha_bits", descriptor.cAlphaBits);
  // Declared here: Visual Studio ships no wglext.h.
  using GetPixelFormatAttribivFunction = BOOL(WINAPI*)(HDC, int, int, UINT, const int*, int*);
  constexpr int kSamplesAttribute = 0x2042;
  const auto getAttributes = reinterpret_cast<GetPixelFormatAttribivFunction>(
      reinterpret_cast<void (*)()>(wglGetProcAddress("wglGetPixelFormatAttribivARB")));
  int samples = 0;
  // Without the extension function no sample figure is recorded, which keeps "unknown" apart from
  // a count of 0.
  if (getAttributes != nullptr &&
      getAttributes(deviceContext, format, 0, 1, &kSamplesAttribute, &samples)) {
    recordFigure("pixel_format_samples", samples);
  }
}

void KeyLatencyRecorder::afterPresent() {
  // Starts the reader thread once, on the first frame for which a window is known; FrameProbe sets
  // the window just before this call.
  if (!listening_ && window_ != nullptr) {
    listening_ = true;
    // Standard input's requests for the focus, read beside the loop, handled by the window's own
    // thread.
    CreateThread(nullptr, 0, &readFocusRequests, window_, 0, nullptr);
  }
  if (frames_ < kCalibrationFrames) {
    ++frames_;
    std::printf("clock %lld %.0f\n", static_cast<long long>(now()), ticksPerSecond());
    // After the 200th clock line "ready" follows, and later frames print nothing.
    if (frames_ == kCalibrationFrames) {
      std::printf("ready\n");
    }
    std::fflush(stdout);
  }
}

void KeyLatencyRecorder::seen(const char* kind) {
  // The clock is read first, so the search and the printing do not add to the latency reported.
  const std::int64_t at = now();
  for (const char*& slot : seenKinds_) {
    // Kinds are compared by pointer, not by text, so a hook has to pass the same literal every
    // time. Repeats from a held key end here; the first empty slot marks a kind not yet seen in
    // this press.
    if (slot == kind) {
      return;
    }
    if (slot == nullptr) {
      slot = kind;
      std::printf("seen %d %s %lld\n", press_, kind, static_cast<long long>(at));
      std::fflush(stdout);
      return;
    }
  }
}

void KeyLatencyRecorder::released() {
  // A release with no press seen before it, such as one whose key-down went to another window, is
  // not counted.
  if (seenKinds_[0] == nullptr) {
    return;
  }
  std::printf("released %d\n", press_);
  std::fflush(stdout);
  for (const char*& slot : seenKinds_) {
    slot = nullptr;
  }
  // press_ starts at 1, so with three presses the third release compares 3 >= 3 and closes the
  // window.
  if (press_++ >= options_.presses) {
    PostMessageA(window_, WM_CLOSE, 0, 0);
  }
}

void KeyLatencyRecorder::takeFocus(HWND window) {
  SetForegroundWindow(window);
  SetFocus(window);
  // A window that had the focus already gets no WM_SETFOCUS: the harness is answered all the same.
  if (GetFocus() == window) {
    std::printf("focus 1\n");
    std::fflush(stdout);
  }
}

void KeyLatencyRecorder::focused(bool focused) {
  std::printf("focus %d\n", focused ? 1 : 0);
  std::fflush(stdout);
}

void FrameProbe::afterPresent() {
  // A latency run never enters a phase, so it records none of the figures below and never calls
  // onPhaseBegin.
  if (options_.mode == Mode::kLatency) {
    latency_.setWindow(window_);
    latency_.afterPresent();
    return;
  }
  const std::int64_t at = now();
  ++phaseFrames_;
  const double seconds = static_cast<double>(at - phaseStart_) / ticksPerSecond();
  switch (phase_) {
    case Phase::kFirstFrame:
      recordFigure("startup_ms", millisecondsBetween(winMainStart_, at));
      // Shows that the counters see the program's allocations at all.
      if (heapCallsCounted()) {
        recordFigure("startup_allocations", static_cast<double>(heapCalls()));
      }
      recordFigure("startup_new", static_cast<double>(velmora::totalAllocations()));
      recordPixelFormat();
      if (options_.mode == Mode::kStartup) {
        PostMessageA(window_, WM_CLOSE, 0, 0);
        enter(Phase::kClosing, at);
      } else {
        // Reads the clock again because recording the pixel format took time after `at`, which
        // would otherwise shorten the warm-up.
        enter(Phase::kWarmUp, now());
      }
      return;

    case Phase::kWarmUp:
      if (seconds >= kWarmUpSeconds) {
        enter(Phase::kThroughput, at);
        // Read after enter, so processor time spent in the phase callback is not charged to the
        // frames.
        phaseCpuSeconds_ = processCpuSeconds();
        windowStart_ = at;
        windowFirstFrame_ = 0;
        windowCount_ = 0;
      }
      return;

    case Phase::kThroughput:
      if (at - windowStart_ >=
          static_cast<std::int64_t>(kThroughputWindowSeconds * ticksPerSecond())) {
        // Windows past the 256th, about 64 seconds, are not stored; the mean still covers the
        // whole phase.
        if (windowCount_ < kMaxThroughputWindows) {
          // Divides by the window's real length, since it closes at the first frame on or after a
          // quarter second, not exactly on it.
          windowRates_[windowCount_++] = static_cast<double>(phaseFrames_ - windowFirstFrame_) *
                                         ticksPerSecond() / static_cast<double>(at - windowStart_);
        }
        windowStart_ = at;
        windowFirstFrame_ = phaseFrames_;
      }
      if (seconds >= options_.loopSeconds) {
        // The median window resists the bursts of other work on a shared machine.
        std::sort(windowRates_, windowRates_ + windowCount_);
        // A phase shorter than one window, as with "loop 0.1", can end with no stored rate, and
        // then only the mean is recorded. For four sorted rates the median averages entries 1 and
        // 2.
        if (windowCount_ > 0) {
          recordFigure(
              "frames_per_second",
              windowCount_ % 2 == 1
                  ? windowRates_[windowCount_ / 2]
                  : (windowRates_[windowCount_ / 2 - 1] + windowRates_[windowCount_ / 2]) / 2.0);
        }
        recordFigure("frames_per_second_mean", static_cast<double>(phaseFrames_) / seconds);
        recordFigure("cpu_us_per_frame", (processCpuSeconds() - phaseCpuSeconds_) * 1e6 /
                                             static_cast<double>(phaseFrames_));
        recordAllocations("allocations_per_frame", "new_per_frame",
                          static_cast<double>(phaseFrames_));
        enter(Phase::kMessages, at);
        // The first batch is posted here so that the phase's first counted frame already has
        // messages to dispatch.
        postedMessages_ = 0;
        postMessageBatch();
      }
      return;

    case Phase::kMessages:
      // Each batch is dispatched in the pass after the one that posted it.
      if (phaseFrames_ > kMessagePhaseFrames) {
        recordFigure("messages_posted", static_cast<double>(postedMessages_));
        recordAllocations("allocations_per_message", "new_per_message",
                          static_cast<double>(postedMessages_ == 0 ? 1 : postedMessages_));
        // The close request is only queued, so more frames may be presented before it is handled;
        // kClosing lets them pass unrecorded.
        PostMessageA(window_, WM_CLOSE, 0, 0);
        enter(Phase::kClosing, at);
      } else {
        postMessageBatch();
      }
      return;

    case Phase::kClosing:
      return;
  }
}

}  // namespace bench
