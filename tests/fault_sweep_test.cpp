// A fault sweep over the table of platform calls. A baseline run of a whole application (start-up
// with the best multisample format; the swap interval, the pixel-format report, an extension
// query, a title and a box, an icon and a cursor from pixels, a drop, attention and focus in
// onInit; losing activation and waiting, full screen and back, a stretch in wait mode with a
// timeout, update steps from the timer; shut-down) lists every call it makes; then each call is
// made to fail in a fresh process of this program, alone and together with every later call of its
// kind (calls made every frame at their first occurrences in the loop; a clipboard round trip in
// onInit and a scripted game pad read before every step and set rumbling). Each run must end as the
// failure calls for (the start-up failure's message and exit code 1, the next rung of the version
// ladder, the multisample and query-window fallbacks, exit code 1 without a window, or a normal run
// that keeps taking update steps and gets its context back from the DummyGLWindow), give back
// everything it acquired in a sound order, never show a message box with a quit message waiting,
// and leave no quit message behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "clipboard/Clipboard.h"
#include "input/GamepadInput.h"
#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"
#include "support/AssertionRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/OtherWindow.h"
#include "support/PlatformCallTrace.h"
#include "support/ScriptedForeground.h"
#include "support/ScriptedGamepads.h"
#include "support/TestApplication.h"
#include "wgl/ExtensionRegistry.h"
#include "wgl/WGL_ARB_multisample.h"
#include "wgl/WGL_EXT_swap_control.h"

namespace velmora {
namespace {

constexpr char kMainClass[] = "GL3ApplicationWindowClass";
constexpr char kQueryClass[] = "DummyGLWindowClass";
constexpr char kCaption[] = "GL3Application Unhandled Exception";
constexpr char kPointOption[] = "--sweep-point=";
constexpr char kReportOption[] = "--sweep-report=";
// A shard of the sweep ("K/N": every N-th swept call from the K-th on, see kSplitCalls) and the
// file it records its tally in; the total's run reads the N records that begin with a prefix.
constexpr char kShardOption[] = "--sweep-shard=";
constexpr char kRecordOption[] = "--sweep-record=";
constexpr char kRecordsOption[] = "--sweep-records=";
constexpr char kShardsOption[] = "--sweep-shards=";
// Calls the baseline makes in bursts of hundreds (the keyboard asks every key at each activation):
// a shard takes every N-th of their occurrences instead of the whole call, so that one shard does
// not carry them alone.
constexpr const char* kSplitCalls[] = {"GetAsyncKeyState"};
constexpr char kTraceOption[] = "--sweep-trace";
// A run takes a second or two; the limit only catches one that hangs, on a machine however loaded.
// The first run that hangs ends the sweep, reported with the phase and the call it was in.
constexpr DWORD kRunTimeLimitMs = 120000;
// Launches of one run the system may refuse before the run counts as not started.
constexpr int kLaunchAttempts = 3;
// A call made more often than this in the baseline's frame loop is made every frame or step; only
// its first loop occurrences are made to fail.
constexpr int kPerFrameOccurrences = 4;
constexpr int kFirstLoopOccurrences = 2;

// The place in the frame loop a call was made from, where one call serves more than one: the
// loop's two waits with a limit tell themselves apart by their flags.
std::intptr_t loopPlaceOf(const TracedCall& call) {
  return call.call == Call::MsgWaitForMultipleObjectsEx ? call.detail.value : 0;
}

// Whether an occurrence of a call is left out of the sweep: one that a place making the call every
// frame or step made after its first kFirstLoopOccurrences, and that no other place made first.
bool skippedInTheLoop(const std::vector<std::pair<int, int>>& places, int occurrence) {
  bool repeated = false;
  for (const auto& [first, last] : places) {
    if (occurrence >= first && occurrence < first + kFirstLoopOccurrences) {
      return false;
    }
    repeated = repeated || (last - first + 1 > kPerFrameOccurrences && occurrence >= first &&
                            occurrence <= last);
  }
  return repeated;
}

// Where in the run a call was made. The ladder's rungs follow kLadder: kLadder + attempt number.
enum Phase : int {
  kConstruct,
  kStartup,
  kMainWindow,
  kContext,
  kSelector,
  kRegistry,
  kInit,
  kInitQuery,
  kFrameLoop,
  kShutdown,
  kLadder = 100,
};

bool inLadder(int phase) { return phase >= kLadder; }

std::string phaseName(int phase) {
  static const char* const kNames[] = {
      "construction",       "start-up", "main window",     "context",    "format selector",
      "extension registry", "onInit",   "query in onInit", "frame loop", "shut-down"};
  if (inLadder(phase)) {
    return "version ladder, attempt " + std::to_string(phase - kLadder + 1);
  }
  return phase >= 0 && phase <= kShutdown ? kNames[phase] : "phase " + std::to_string(phase);
}

// Where a run is, kept in memory the sweep can read while the run hangs: the latest call begun,
// its occurrence and its phase, and the hooks reached.
struct RunProgress {
  int call = -1;
  int occurrence = 0;
  int phase = 0;
  int updates = 0;
  int renders = 0;
};

std::string progressName(DWORD processId) {
  return "Local\\VelmoraFaultSweepProgress" + std::to_string(processId);
}

// The run's own progress record, shared under its process id; null when the platform gave none.
RunProgress* shareProgress() {
  const HANDLE mapping =
      ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(RunProgress),
                           progressName(::GetCurrentProcessId()).c_str());
  if (mapping == nullptr) {
    return nullptr;
  }
  // Kept for the life of the process.
  return static_cast<RunProgress*>(
      ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(RunProgress)));
}

// What a hung run was doing, read from its progress record before it is ended.
std::string progressOf(DWORD processId) {
  const HANDLE mapping = ::OpenFileMappingA(FILE_MAP_READ, FALSE, progressName(processId).c_str());
  if (mapping == nullptr) {
    return "no progress record";
  }
  std::string text = "no progress record";
  if (const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(RunProgress))) {
    RunProgress progress;
    std::memcpy(&progress, view, sizeof progress);
    ::UnmapViewOfFile(view);
    text = "in " + phaseName(progress.phase) + ", after " + std::to_string(progress.updates) +
           " update steps and " + std::to_string(progress.renders) + " renders, latest call " +
           (progress.call < 0 ? std::string("none")
                              : callName(static_cast<Call>(progress.call)) + std::string(" #") +
                                    std::to_string(progress.occurrence));
  }
  ::CloseHandle(mapping);
  return text;
}

// Follows the run from the calls it makes and the hooks it reaches.
class PhaseTracker {
 public:
  explicit PhaseTracker(const PlatformCallTrace& trace) : trace_(trace) {}

  int operator()(Call call, const CallDetail& detail) {
    if (sessionEnds_) {
      sessionEnds_ = false;
      phase_ = outer_ == kInit ? kInit : (sessions_ >= 2 ? kLadder : kContext);
    }
    switch (call) {
      case Call::GdiplusStartup:
        if (phase_ == kConstruct) {
          phase_ = kStartup;
        }
        break;
      case Call::RegisterClassExA:
        if (detail.name == kMainClass) {
          phase_ = kMainWindow;
        } else if (detail.name == kQueryClass) {
          ++sessions_;
          outer_ = phase_;
          phase_ = outer_ == kInit ? kInitQuery : (sessions_ == 1 ? kSelector : kRegistry);
        }
        break;
      case Call::UnregisterClassA:
        if (detail.name == kQueryClass &&
            (phase_ == kSelector || phase_ == kRegistry || phase_ == kInitQuery)) {
          sessionEnds_ = true;
        }
        break;
      case Call::GetDC:
        if (phase_ == kMainWindow && detail.window == trace_.firstWindowOfClass(kMainClass)) {
          phase_ = kContext;
        }
        break;
      case Call::wglGetCurrentContext:
        // Every attempt of the ladder starts by asking for the current context.
        if (inLadder(phase_)) {
          phase_ = kLadder + rungs_++;
        }
        break;
      case Call::ShowWindow:
        if (phase_ == kInit && detail.window == trace_.firstWindowOfClass(kMainClass)) {
          phase_ = kFrameLoop;
        }
        break;
      default:
        break;
    }
    return phase_;
  }

  void enter(int phase) { phase_ = phase; }

 private:
  const PlatformCallTrace& trace_;
  int phase_ = kConstruct;
  int outer_ = kConstruct;
  int sessions_ = 0;
  int rungs_ = 0;
  bool sessionEnds_ = false;
};

// What a run must come to, worked out from the calls that were made to fail.
struct Expectation {
  enum class Kind { kNormal, kNotCreated, kStartFailure };
  Kind kind = Kind::kNormal;
  std::string message;
  int refusedRungs = 0;
  std::multiset<std::wstring> assertions;
};

// A failure inside a DummyGLWindow's creation, or of the WGL extension source it reads.
bool breaksDummyGLWindow(const TracedCall& call) {
  switch (call.call) {
    case Call::RegisterClassExA:
    case Call::CreateWindowExA:
    case Call::GetDC:
    case Call::ChoosePixelFormat:
    case Call::SetPixelFormat:
    case Call::wglCreateContext:
      return true;
    case Call::wglMakeCurrent:
      return call.detail.context != nullptr;
    default:
      return false;
  }
}

bool losesWGLNames(const TracedCall& call) {
  return call.call == Call::wglGetExtensionsStringARB ||
         (call.call == Call::wglGetProcAddress && call.detail.name == "wglGetExtensionsStringARB");
}

// Whether a call's result is its failure value.
bool returnedFailure(const TracedCall& call) {
  if (!canFail(call.call)) {
    return false;
  }
  switch (call.call) {
    case Call::GetMessageA:
      return call.result == -1;
    case Call::GetRawInputData:
      return static_cast<UINT>(call.result) == static_cast<UINT>(-1);
    case Call::XInputGetState:
    case Call::XInputSetState:
      return call.result != ERROR_SUCCESS;
    case Call::GdiplusStartup:
      return call.result != 0;
    default:
      return call.result == 0;
  }
}

Expectation expectationFor(const PlatformCallTrace& trace) {
  Expectation expected;
  std::set<std::intptr_t> contextsFromLadder;
  for (const TracedCall& call : trace.calls()) {
    if (call.call == Call::wglCreateContextAttribsARB && call.result != 0) {
      contextsFromLadder.insert(call.result);
    }
  }
  std::set<int> refusedRungs;
  auto fail = [&expected](Expectation::Kind kind, const char* message) {
    expected.kind = kind;
    expected.message = message;
  };
  // A call counts as failed when it was made to fail or when the platform refused it on its own,
  // as a class registration does while a class of the same name is still there.
  for (const TracedCall& call : trace.calls()) {
    if (expected.kind != Expectation::Kind::kNormal) {
      break;
    }
    if (!call.failed && !returnedFailure(call)) {
      continue;
    }
    if (call.call == Call::wglGetProcAddress) {
      if (call.detail.name == "wglCreateContextAttribsARB") {
        expected.assertions.insert(L"pfnCreateContextAttribsARB != 0");
      } else if (call.detail.name == "wglChoosePixelFormatARB") {
        expected.assertions.insert(L"pfnChoosePixelFormatARB != 0");
      } else if (call.detail.name == "wglSwapIntervalEXT") {
        expected.assertions.insert(L"pfnSwapIntervalEXT != 0");
      }
    }
    if (inLadder(call.phase)) {
      const bool refusesRung =
          call.call == Call::wglCreateContext || call.call == Call::wglCreateContextAttribsARB ||
          call.call == Call::wglGetProcAddress ||
          (call.call == Call::wglMakeCurrent && call.detail.context != nullptr &&
           contextsFromLadder.count(
               static_cast<int>(reinterpret_cast<std::intptr_t>(call.detail.context))) == 0);
      if (refusesRung) {
        refusedRungs.insert(call.phase - kLadder);
      } else if (call.call == Call::wglMakeCurrent && call.detail.context != nullptr) {
        fail(Expectation::Kind::kStartFailure, "wglMakeCurrent() failed.");
      }
      continue;
    }
    switch (call.phase) {
      case kMainWindow:
        if ((call.call == Call::RegisterClassExA || call.call == Call::CreateWindowExA) &&
            call.detail.name == kMainClass) {
          expected.kind = Expectation::Kind::kNotCreated;
        }
        break;
      case kContext:
        if (call.call == Call::GetDC) {
          fail(Expectation::Kind::kStartFailure, "GetDC() failed.");
        } else if (call.call == Call::GetVersionExA) {
          fail(Expectation::Kind::kStartFailure, "GetVersionEx() failed.");
        } else if (call.call == Call::SetPixelFormat || call.call == Call::ChoosePixelFormat) {
          // A format index of 0 fails to be set as well.
          fail(Expectation::Kind::kStartFailure, "SetPixelFormat() failed.");
        }
        break;
      case kRegistry:
        if (breaksDummyGLWindow(call) || losesWGLNames(call)) {
          fail(Expectation::Kind::kStartFailure,
               "Required extension WGL_ARB_create_context is not supported.");
        }
        break;
      default:
        // The selector falls back to the plain format; the rest is not examined.
        break;
    }
  }
  expected.refusedRungs = static_cast<int>(refusedRungs.size());
  if (expected.kind == Expectation::Kind::kNormal && expected.refusedRungs >= 7) {
    fail(Expectation::Kind::kStartFailure, "wglCreateContextAttribsARB() failed.");
  }
  return expected;
}

// The mode the best-MSAA search must have recorded, given the driver's answers it got.
std::string expectedDescription(const PlatformCallTrace& trace) {
  for (const TracedCall& call : trace.calls()) {
    if (call.call == Call::wglChoosePixelFormatARB && call.phase == kSelector && !call.failed &&
        call.result != FALSE && call.extra >= 1) {
      return std::to_string(call.detail.value) + "x MSAA";
    }
  }
  return "";
}

const char* optionValue(const char* prefix) {
  for (int i = 1; i < __argc; ++i) {
    if (std::strncmp(__argv[i], prefix, std::strlen(prefix)) == 0) {
      return __argv[i] + std::strlen(prefix);
    }
  }
  return nullptr;
}

std::string pointText(const FaultPlan& plan) {
  if (plan.call == Call::kCount) {
    return "none";
  }
  return std::string(callName(plan.call)) + ":" + std::to_string(plan.occurrence) + ":" +
         (plan.sticky ? "1" : "0");
}

FaultPlan pointFromText(const std::string& text) {
  FaultPlan plan;
  const std::size_t first = text.find(':');
  const std::size_t second = text.find(':', first + 1);
  if (first == std::string::npos || second == std::string::npos) {
    return plan;
  }
  plan.call = callNamed(text.substr(0, first));
  plan.occurrence = std::stoi(text.substr(first + 1, second - first - 1));
  plan.sticky = text.substr(second + 1) == "1";
  return plan;
}

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

constexpr char kSweepBoxCaption[] = "Fault sweep";
// A drop of one file as the shell makes it (header, UTF-16 path, closing NUL); the window's
// handler gives it back.
HDROP sweepDrop() {
  constexpr wchar_t kPath[] = L"C:\\sweep.txt";
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                       sizeof(DROPFILES) + sizeof kPath + sizeof(wchar_t));
  if (memory == nullptr) {
    return nullptr;
  }
  auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  std::memcpy(header + 1, kPath, sizeof kPath);
  ::GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// Put on the clipboard and read back in onInit.
constexpr char kSweepClipboardText[] = "Fault sweep \xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80";
// The scripted tick count advances by one step's worth at every update.
constexpr DWORD kTicksPerUpdate = 17;

// Whether any of these calls was made to fail in the run. (Absent pads answer with a failure on
// their own, so the platform's own refusals do not count.)
bool anyFailed(const PlatformCallTrace& trace, std::initializer_list<Call> calls) {
  for (const TracedCall& call : trace.calls()) {
    if (!call.failed) {
      continue;
    }
    for (Call listed : calls) {
      if (call.call == listed) {
        return true;
      }
    }
  }
  return false;
}

// The calls of a clipboard round trip, and of reading a pad and setting its motors.
constexpr std::initializer_list<Call> kClipboardCalls = {
    Call::OpenClipboard,       Call::CloseClipboard,    Call::EmptyClipboard,
    Call::SetClipboardData,    Call::GetClipboardData,  Call::GlobalAlloc,
    Call::GlobalLock,          Call::GlobalSize,        Call::MultiByteToWideChar,
    Call::WideCharToMultiByte, Call::GetClipboardOwner, Call::GetWindowThreadProcessId,
    Call::SendMessageTimeoutA};
constexpr std::initializer_list<Call> kGamepadCalls = {Call::LoadLibraryA, Call::GetProcAddress,
                                                       Call::XInputGetState};
constexpr UINT_PTR kReactivateTimer = 0x5EE9;
// Update steps the timer must still bring once the script is done, and the wall-clock time a run
// may go on without one (a timer that measures nothing brings none). A limit on the whole script
// would fail runs that a loaded machine only slows down.
constexpr int kSteadyUpdates = 3;
constexpr double kStepGapSeconds = 20.0;

// Waits the frame loop made, counted beneath the trace, so a wait the trace refuses is not one.
int waitsMade = 0;
BOOL WINAPI countedWaitMessage() {
  ++waitsMade;
  return realPlatformCalls().WaitMessage();
}
constexpr std::chrono::milliseconds kLongestWait{250};

// The stretch in wait mode: its timeout, the timed waits it lasts (refused ones too; a frame can
// take several steps, and messages can bring frames without a wait) and a timer that wakes the
// loop when the timed wait is refused (the loop then waits for a message).
constexpr double kStretchTimeoutSeconds = 0.01;
constexpr int kStretchWaits = 3;
constexpr UINT_PTR kStretchTimer = 0x5EEA;
constexpr UINT kStretchTimerMilliseconds = 100;

// What the loop did over a gap without update steps: the calls made since `from`, in order, runs
// of one call merged, with the window each GetForegroundWindow named; the latest few only.
std::string callsSince(const PlatformCallTrace& trace, std::size_t from, HWND window) {
  constexpr std::size_t kShownRuns = 24;
  const std::vector<TracedCall>& calls = trace.calls();
  std::vector<std::string> runs;
  for (std::size_t i = from; i < calls.size();) {
    std::size_t end = i;
    while (end < calls.size() && calls[end].call == calls[i].call) {
      ++end;
    }
    std::string text = callName(calls[i].call);
    if (end - i > 1) {
      text += " x" + std::to_string(end - i);
    }
    if (calls[i].call == Call::GetForegroundWindow) {
      const auto answer = reinterpret_cast<HWND>(calls[end - 1].result);
      text += answer == window ? " (this window)" : answer == nullptr ? " (none)" : " (another)";
    }
    runs.push_back(text);
    i = end;
  }
  if (runs.empty()) {
    return "no call";
  }
  std::string text = runs.size() > kShownRuns ? "..., " : "";
  for (std::size_t i = runs.size() > kShownRuns ? runs.size() - kShownRuns : 0; i < runs.size();
       ++i) {
    text += runs[i] + (i + 1 < runs.size() ? ", " : "");
  }
  return text;
}

// What the baseline does in its frame loop: lose activation to a window of its own in front (the
// platform naming none until the loop's first wait with a limit: the loop then waits with a limit
// and asks again, finds the other window in front and waits for a message, the wait the
// reactivation timer looks for) and have it back after a short timer, enter and leave full screen,
// wait a few times in wait mode with a timeout, then take kSteadyUpdates more steps from the timer
// and close. The window is closed at the time limit too.
class SweepScript {
 public:
  explicit SweepScript(const PlatformCallTrace& trace) : trace_(trace) {}

  void update(TestApplication& a) {
    ++updates_;
    progressed();
    if (closing_) {
      close(a);
      return;
    }
    switch (stage_) {
      case Stage::kDeactivate:
        // Nothing gives the activation back but the timer's message, once the loop has waited.
        stage_ = Stage::kInactive;
        waitsAtDeactivation_ = waitsMade;
        deactivatedAt_ = std::chrono::steady_clock::now();
        ::SetTimer(a.window, kReactivateTimer, 10, nullptr);
        ScriptedForeground::beginStretch();
        // A button held as the activation goes: its release is delivered then.
        ::SendMessageA(a.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        other_ = std::make_unique<OtherWindow>();
        break;
      case Stage::kInactive:
        break;
      case Stage::kEnterFullScreen:
        a.toggleFullScreen();
        stage_ = Stage::kLeaveFullScreen;
        break;
      case Stage::kLeaveFullScreen:
        a.toggleFullScreen();
        stage_ = Stage::kWaitWithTimeout;
        waitsAtStretch_ = trace_.count(Call::MsgWaitForMultipleObjectsEx);
        a.waitForEvents = true;
        a.waitTimeoutSeconds = kStretchTimeoutSeconds;
        ::SetTimer(a.window, kStretchTimer, kStretchTimerMilliseconds, nullptr);
        break;
      case Stage::kWaitWithTimeout:
        break;
      case Stage::kSteady:
        if (updates_ - updatesAtScriptEnd_ >= kSteadyUpdates) {
          close(a);
        }
        break;
    }
  }

  void render(TestApplication& a) {
    const auto now = std::chrono::steady_clock::now();
    if (renders_++ == 0) {
      progressed();
    } else if (std::chrono::duration<double>(now - lastProgress_).count() > kStepGapSeconds) {
      if (!timedOut_ && !closing_) {
        gapCalls_ = callsSince(trace_, callsAtProgress_, a.window);
      }
      timedOut_ = timedOut_ || !closing_;
      close(a);
    }
    if (stage_ == Stage::kWaitWithTimeout &&
        trace_.count(Call::MsgWaitForMultipleObjectsEx) - waitsAtStretch_ >= kStretchWaits) {
      ::KillTimer(a.window, kStretchTimer);
      a.waitForEvents = false;
      a.waitTimeoutSeconds = 0;
      stage_ = Stage::kSteady;
      updatesAtScriptEnd_ = updates_;
      type(a);
    }
  }

  std::optional<LRESULT> message(TestApplication& a, UINT message, WPARAM wParam) {
    if (message == WM_TIMER && wParam == kStretchTimer) {
      return 0;
    }
    if (message == WM_TIMER && wParam == kReactivateTimer) {
      // The baseline has the activation back only once the loop has waited for a message, however
      // late a loaded machine gets there (the baseline must make every wait). In a run with a
      // fault a refused wait returns at once, or a refused answer keeps the loop asking: the
      // activation then comes back after a while all the same.
      const bool waited =
          waitsMade > waitsAtDeactivation_ ||
          (trace_.faultFired() && std::chrono::steady_clock::now() - deactivatedAt_ > kLongestWait);
      if (!waited && stage_ == Stage::kInactive) {
        return 0;
      }
      ::KillTimer(a.window, kReactivateTimer);
      ScriptedForeground::endStretch();
      // The inactive time had no frames to take steps in.
      progressed();
      if (stage_ == Stage::kInactive) {
        stage_ = Stage::kEnterFullScreen;
      }
      other_.reset();
      ::SetForegroundWindow(a.window);
      return 0;
    }
    return std::nullopt;
  }

  bool done() const { return stage_ == Stage::kSteady; }

  int steadyUpdates() const { return done() ? updates_ - updatesAtScriptEnd_ : 0; }
  bool timedOut() const { return timedOut_; }
  // The calls of the gap that timed out.
  const std::string& gapCalls() const { return gapCalls_; }

 private:
  enum class Stage {
    kDeactivate,
    kInactive,
    kEnterFullScreen,
    kLeaveFullScreen,
    kWaitWithTimeout,
    kSteady
  };

  void progressed() {
    lastProgress_ = std::chrono::steady_clock::now();
    callsAtProgress_ = trace_.calls().size();
  }

  // Asked again on every step and frame, so that one lost close request is not the end of the
  // run; a refused request (the sweep's own fault) closes the window directly.
  void close(TestApplication& a) {
    closing_ = true;
    if (!sys().PostMessageA(a.window, WM_CLOSE, 0, 0)) {
      ::DestroyWindow(a.window);
    }
  }

  // A key press with the characters behind it, which the loop takes as UTF-16, a character sent
  // in the code page, which the procedure converts, and a DPI change.
  static void type(TestApplication& a) {
    ::PostMessageA(a.window, WM_KEYDOWN, VK_F1, 0x003B0001);
    ::PostMessageW(a.window, WM_CHAR, 0x436, 0x003B0001);
    ::SendMessageA(a.window, WM_CHAR, 0xE9, 0);
    // A DPI change of the window's own rectangle, sent within the thread as the platform does.
    RECT rect = {};
    ::GetWindowRect(a.window, &rect);
    ::SendMessageA(a.window, 0x02E0, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&rect));
  }

  const PlatformCallTrace& trace_;
  Stage stage_ = Stage::kDeactivate;
  std::unique_ptr<OtherWindow> other_;
  int waitsAtDeactivation_ = 0;
  std::chrono::steady_clock::time_point deactivatedAt_;
  int updates_ = 0;
  int waitsAtStretch_ = 0;
  int updatesAtScriptEnd_ = 0;
  int renders_ = 0;
  bool closing_ = false;
  bool timedOut_ = false;
  // The latest update step, or the first frame or the reactivation when later, and the calls
  // traced by then.
  std::chrono::steady_clock::time_point lastProgress_;
  std::size_t callsAtProgress_ = 0;
  std::string gapCalls_;
};

// Whether a failed call of the run leaves the DummyGLWindow unable to give the caller's context
// back: it asked for the current context or device context and was refused, or the restoring
// wglMakeCurrent was.
bool contextRestoreRefused(const PlatformCallTrace& trace, HGLRC mainContext) {
  for (const TracedCall& call : trace.calls()) {
    if (!call.failed || (call.phase != kInit && call.phase != kInitQuery)) {
      continue;
    }
    if (call.call == Call::wglGetCurrentContext || call.call == Call::wglGetCurrentDC ||
        (call.call == Call::wglMakeCurrent && call.detail.context == mainContext)) {
      return true;
    }
  }
  return false;
}

// One run of the whole application with one fault, in this process; the findings go to a file.
TEST(FaultSweepChild, Run) {
  const char* point = optionValue(kPointOption);
  const char* reportPath = optionValue(kReportOption);
  if (point == nullptr || reportPath == nullptr) {
    GTEST_SKIP() << "started by the sweep only";
  }
  const FaultPlan plan = pointFromText(point);

  ScopedMessageBoxRecorder boxes;
  ScopedAssertionRecorder assertions;
  MouseInput::instance().cursorVisible = false;
  // Beneath the trace, so that the pad's calls are traced and can be made to fail.
  ScriptedGamepads scriptedPads;
  scriptedPads.pads[0].connected = true;
  scriptedPads.pads[0].gamepad.wButtons = XINPUT_GAMEPAD_A;
  // Locked: activation confines and centres the cursor, deactivation lets go, every frame checks.
  MouseInput::instance().setCursorMode(CursorMode::kLocked);

  std::vector<std::string> problems;
  std::vector<std::string> leaks;
  std::ostringstream report;
  {
    ScopedOverride<decltype(PlatformCalls::WaitMessage)> waits{sys().WaitMessage,
                                                               &countedWaitMessage};
    const ScriptedForeground foreground;
    PlatformCallTrace trace(plan);
    PhaseTracker phases(trace);
    static RunProgress unshared;
    RunProgress* progress = shareProgress();
    if (progress == nullptr) {
      progress = &unshared;
    }
    trace.phaseOf = [&phases, &trace, progress](Call call, const CallDetail& detail) {
      const int phase = phases(call, detail);
      progress->call = static_cast<int>(call);
      progress->occurrence = trace.count(call);
      progress->phase = phase;
      return phase;
    };

    int result = -1;
    int createdVersion = 0;
    std::string description;
    std::vector<HWND> mainWindowLeft;
    {
      TestApplication app;
      app.multisampleRequest = -1;
      app.acceptDroppedFiles = true;
      SweepScript script(trace);
      HGLRC currentAfterQuery = nullptr;
      HGLRC mainContext = nullptr;
      bool clipboardSet = false;
      std::string clipboardRead;
      bool padConnected = false;
      bool rumbleAsked = false;
      bool rumbleTaken = false;
      app.atInit = [&phases, &currentAfterQuery, &mainContext, &clipboardSet,
                    &clipboardRead](TestApplication& a) {
        phases.enter(kInit);
        wglSwapIntervalEXT(1);
        // Reads the format back through the driver's attribute query, else DescribePixelFormat.
        a.createdPixelFormat();
        queryExtensionNames();
        // The DummyGLWindow gives the caller's context back.
        currentAfterQuery = realPlatformCalls().wglGetCurrentContext();
        mainContext = a.renderContext;
        sys().SetWindowTextA(a.window, "Fault sweep");
        sys().MessageBoxA(a.window, "Fault sweep box", kSweepBoxCaption, MB_OK);
        clipboardSet = setClipboardText(kSweepClipboardText);
        clipboardRead = clipboardText();
        // Window control: an icon and a cursor from pixels, a drop, attention, focus and the
        // window's state; each may be refused without ending the run.
        static std::uint8_t pixels[16 * 16 * 4] = {};
        for (std::size_t i = 3; i < sizeof pixels; i += 8) {
          pixels[i] = 255;
        }
        a.setWindowIcon(16, 16, pixels);
        MouseInput::instance().setCursorShape(CursorShape::kCrosshair);
        MouseInput::instance().setCustomCursor(16, 16, pixels, 8, 8);
        sys().SendMessageA(a.window, WM_DROPFILES, reinterpret_cast<WPARAM>(sweepDrop()), 0);
        // The pointer over the client: its leave is tracked.
        sys().SendMessageA(a.window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        a.requestAttention();
        a.focusWindow();
        a.isMaximized();
      };
      app.atUpdate = [&](TestApplication& a) {
        ++progress->updates;
        scriptedPads.now += kTicksPerUpdate;
        padConnected = gamepads.connected(0);
        if (padConnected && !rumbleAsked) {
          rumbleAsked = true;
          rumbleTaken = gamepads.setRumble(0, 0.5f, 0.25f);
        }
        script.update(a);
      };
      app.atRender = [&script, progress](TestApplication& a) {
        ++progress->renders;
        script.render(a);
      };
      app.atMessage = [&script](TestApplication& a, UINT message, WPARAM wParam,
                                LPARAM) -> std::optional<LRESULT> {
        return script.message(a, message, wParam);
      };
      app.atShutdown = [&phases](TestApplication&) {
        phases.enter(kShutdown);
        // The application's cursor goes with it: the mouse destroys the one it made.
        MouseInput::instance().setCursorShape(CursorShape::kArrow);
      };

      result = app.run();
      createdVersion = app.createdGLVersion;
      description = chosenMultisampleDescription();

      const Expectation expected = expectationFor(trace);
      const int inits = app.count(TestApplication::Hook::kInit);
      const int updates = app.count(TestApplication::Hook::kUpdate);
      const int renders = app.count(TestApplication::Hook::kRender);
      const int shutdowns = app.count(TestApplication::Hook::kShutdown);
      // The baseline's own box aside.
      std::vector<TracedMessageBox> failureBoxes;
      for (const TracedMessageBox& box : trace.messageBoxes()) {
        if (box.caption != kSweepBoxCaption) {
          failureBoxes.push_back(box);
        }
      }
      auto expect = [&problems](bool condition, const std::string& what) {
        if (!condition) {
          problems.push_back(what);
        }
      };
      switch (expected.kind) {
        case Expectation::Kind::kNormal:
          expect(result == 0, "exit code " + std::to_string(result) + ", not 0");
          expect(inits == 1 && shutdowns == 1 && updates >= 1 && renders >= 1,
                 "hooks init " + std::to_string(inits) + " update " + std::to_string(updates) +
                     " render " + std::to_string(renders) + " shutdown " +
                     std::to_string(shutdowns));
          expect(createdVersion == 6 - expected.refusedRungs,
                 "created version " + std::to_string(createdVersion) + " after " +
                     std::to_string(expected.refusedRungs) + " refused rung(s)");
          expect(description == expectedDescription(trace), "multisample description \"" +
                                                                description + "\", not \"" +
                                                                expectedDescription(trace) + "\"");
          expect(failureBoxes.empty(), "a failure box on a normal run");
          expect(script.done() && script.steadyUpdates() >= kSteadyUpdates,
                 std::string(script.done() ? "" : "the script did not finish; ") +
                     std::to_string(script.steadyUpdates()) + " update steps after it" +
                     (script.timedOut()
                          ? ", then none for " + std::to_string(static_cast<int>(kStepGapSeconds)) +
                                " s; the calls since the latest: " + script.gapCalls()
                          : ""));
          expect(currentAfterQuery == mainContext || contextRestoreRefused(trace, mainContext),
                 "the query in onInit did not give the main context back");
          expect((clipboardSet && clipboardRead == kSweepClipboardText) ||
                     anyFailed(trace, kClipboardCalls),
                 "the clipboard round trip gave \"" + clipboardRead + "\"" +
                     (clipboardSet ? "" : " after a refused set"));
          expect(padConnected || anyFailed(trace, kGamepadCalls),
                 "the scripted pad is not connected at the last step");
          expect(rumbleTaken || !rumbleAsked ||
                     anyFailed(trace, {Call::XInputSetState, Call::GetProcAddress}),
                 "the scripted pad refused its motors");
          expect(trace.rawInputTarget(0x01, 0x02) == trace.firstWindowOfClass(kMainClass) ||
                     trace.rawInputRegistrations() == 0,
                 "raw input is registered for another window than the main one");
          break;
        case Expectation::Kind::kNotCreated:
          expect(result == 1, "exit code " + std::to_string(result) + " without a window");
          expect(app.hooks.empty(), "hooks ran without a window");
          expect(failureBoxes.empty(), "a message box without a window");
          break;
        case Expectation::Kind::kStartFailure:
          expect(result == 1, "exit code " + std::to_string(result) + ", not 1");
          expect(inits == 0 && shutdowns == 1,
                 "hooks init " + std::to_string(inits) + " shutdown " + std::to_string(shutdowns));
          expect(failureBoxes.size() == 1 && failureBoxes[0].text == expected.message &&
                     failureBoxes[0].caption == kCaption &&
                     failureBoxes[0].type == (MB_OK | MB_ICONERROR),
                 "no box \"" + expected.message + "\"" +
                     (failureBoxes.empty() ? std::string()
                                           : ", but \"" + failureBoxes[0].text + "\""));
          // The failure path of run leaves the main window (and so its class) in place.
          if (HWND main = trace.firstWindowOfClass(kMainClass)) {
            mainWindowLeft.push_back(main);
          }
          break;
      }
      std::multiset<std::wstring> reported;
      for (const AssertionReport& assertion : assertions.reports()) {
        reported.insert(assertion.expression);
      }
      // A failed lookup is reported once per use; each expected check must be there.
      for (const std::wstring& wanted : expected.assertions) {
        expect(reported.count(wanted) > 0, "no assertion report " + narrow(wanted));
      }
      for (const std::wstring& seen : reported) {
        expect(expected.assertions.count(seen) > 0, "unexpected assertion report " + narrow(seen));
      }
      for (const TracedMessageBox& box : trace.messageBoxes()) {
        expect(!box.quitPending, "a quit message was waiting when \"" + box.text + "\" was shown");
      }

      for (const std::string& held : trace.unreleased(mainWindowLeft)) {
        leaks.push_back(held);
      }
      for (const std::string& violation : trace.orderViolations(mainWindowLeft)) {
        leaks.push_back(violation);
      }
      if (realPlatformCalls().wglGetCurrentContext() != nullptr) {
        leaks.push_back("a context is still current");
      }
      if (MouseInput::instance().targetWindow != nullptr) {
        leaks.push_back("the mouse is still acquired");
      }
      MSG quit = {};
      if (realPlatformCalls().PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
        leaks.push_back("a quit message was left in the queue");
      }
      report << "fired " << (trace.faultFired() ? 1 : 0) << "\n";
      report << "outcome "
             << (expected.kind == Expectation::Kind::kNormal
                     ? (expected.refusedRungs > 0 ? "lower rung" : "normal")
                 : expected.kind == Expectation::Kind::kNotCreated ? "no window"
                                                                   : expected.message)
             << "\n";
      for (int i = 0; i < kCallCount; ++i) {
        if (trace.count(static_cast<Call>(i)) > 0) {
          report << "count " << callName(static_cast<Call>(i)) << " "
                 << trace.count(static_cast<Call>(i)) << "\n";
        }
      }
      // Occurrences made in the frame loop, from each place that makes them: their number follows
      // the frames a run happens to get.
      std::map<std::pair<Call, std::intptr_t>, std::pair<int, int>> loopOccurrences;
      for (const TracedCall& call : trace.calls()) {
        if (call.phase == kFrameLoop) {
          auto [found, added] =
              loopOccurrences.emplace(std::make_pair(call.call, loopPlaceOf(call)),
                                      std::make_pair(call.occurrence, call.occurrence));
          found->second.second = call.occurrence;
          (void)added;
        }
      }
      for (const auto& [place, range] : loopOccurrences) {
        report << "loop " << callName(place.first) << " " << range.first << " " << range.second
               << "\n";
      }
      report << "calls " << trace.calls().size() << "\n";
      if (optionValue(kTraceOption) != nullptr) {
        for (const TracedCall& call : trace.calls()) {
          report << "trace " << callName(call.call) << " " << call.occurrence << " phase "
                 << call.phase << (call.failed ? " FAILED" : "") << " [" << call.detail.name
                 << "] v=" << call.detail.value << " r=" << call.result << "\n";
        }
      }
      // The trace is dropped before the application object, which tidies up a failed run.
    }
  }
  for (const std::string& problem : problems) {
    report << "problem " << problem << "\n";
  }
  for (const std::string& leak : leaks) {
    report << "leak " << leak << "\n";
  }
  report << "end\n";
  std::ofstream(reportPath) << report.str();
}

// The last count lines of a file, each on a line of its own after a " | ", or " (nothing)".
std::string lastLinesOf(const std::string& path, std::size_t count) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (lines.size() > count) lines.erase(lines.begin());
  }
  if (lines.empty()) return " (nothing)";
  std::string text;
  for (const std::string& kept : lines) text += "\n    | " + kept;
  return text;
}

struct RunResult {
  double seconds = 0;
  bool finished = false;  // ended within the time limit with a report
  bool hung = false;      // ended by the sweep at the time limit
  bool fired = false;
  DWORD exitCode = 0;
  std::vector<std::string> problems;
  std::vector<std::string> leaks;
  std::map<std::string, int> counts;
  // First and last, of each place in the loop that makes the call.
  std::map<std::string, std::vector<std::pair<int, int>>> loopOccurrences;
  std::string outcome;  // what the run was expected to come to
};

std::string ownPath() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// Starts this program on one fault point, waits for it within the time limit and reads its report.
RunResult runPoint(const FaultPlan& plan, int serial) {
  RunResult run;
  const auto start = std::chrono::steady_clock::now();
  const std::string exe = ownPath();
  // Shards run side by side in one folder: each names its reports after itself.
  const char* shard = optionValue(kShardOption);
  std::string tag = shard == nullptr ? "" : shard;
  for (char& c : tag) {
    c = c == '/' ? '-' : c;
  }
  const std::string reportPath = exe + ".sweep" + tag + "." + std::to_string(serial) + ".txt";
  ::DeleteFileA(reportPath.c_str());
  std::string commandLine = "\"" + exe + "\" --gtest_filter=FaultSweepChild.Run " + kPointOption +
                            pointText(plan) + " " + kReportOption + "\"" + reportPath + "\"";

  // The run's own output is kept beside its report, for a run that ends without one.
  const std::string outputPath = reportPath + ".out";
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE output =
      ::CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process = {};
  std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
  mutableLine.push_back('\0');
  // Wine under heavy load has been seen to refuse one launch in several hundred; as
  // scripts/wine-run does, a launch the system refused is tried again, and said so.
  bool started = false;
  DWORD launchError = 0;
  for (int attempt = 1; attempt <= kLaunchAttempts && !started; ++attempt) {
    started = ::CreateProcessA(exe.c_str(), mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &startup, &process) != FALSE;
    if (!started) {
      launchError = ::GetLastError();
      std::printf("  %s: launch %d refused (error %lu)%s\n", pointText(plan).c_str(), attempt,
                  static_cast<unsigned long>(launchError),
                  attempt < kLaunchAttempts ? ", trying again" : "");
      std::fflush(stdout);
    }
  }
  if (!started) {
    ::CloseHandle(output);
    ::DeleteFileA(outputPath.c_str());
    run.problems.push_back("could not start a run (error " + std::to_string(launchError) + ")");
    return run;
  }
  ::CloseHandle(output);
  if (::WaitForSingleObject(process.hProcess, kRunTimeLimitMs) != WAIT_OBJECT_0) {
    // Read before the run is ended, which takes its record with it.
    run.hung = true;
    run.problems.push_back("did not end within " + std::to_string(kRunTimeLimitMs / 1000) +
                           " s: " + progressOf(process.dwProcessId));
    ::TerminateProcess(process.hProcess, 99);
    ::WaitForSingleObject(process.hProcess, 5000);
  }
  ::GetExitCodeProcess(process.hProcess, &run.exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);

  std::ifstream in(reportPath);
  std::string line;
  bool ended = false;
  while (std::getline(in, line)) {
    if (line.rfind("fired ", 0) == 0) {
      run.fired = line == "fired 1";
    } else if (line.rfind("outcome ", 0) == 0) {
      run.outcome = line.substr(8);
    } else if (line.rfind("count ", 0) == 0) {
      std::istringstream fields(line.substr(6));
      std::string name;
      int count = 0;
      fields >> name >> count;
      run.counts[name] = count;
    } else if (line.rfind("loop ", 0) == 0) {
      std::istringstream fields(line.substr(5));
      std::string name;
      std::pair<int, int> range;
      fields >> name >> range.first >> range.second;
      run.loopOccurrences[name].push_back(range);
    } else if (line.rfind("problem ", 0) == 0) {
      run.problems.push_back(line.substr(8));
    } else if (line.rfind("leak ", 0) == 0) {
      run.leaks.push_back(line.substr(5));
    } else if (line == "end") {
      ended = true;
    }
  }
  in.close();
  ::DeleteFileA(reportPath.c_str());
  if (!ended) {
    run.problems.push_back("ended without a report (exit code " + std::to_string(run.exitCode) +
                           "); its output ended with:" + lastLinesOf(outputPath, 12));
  } else if (run.exitCode != 0) {
    run.problems.push_back("test program exit code " + std::to_string(run.exitCode));
  }
  ::DeleteFileA(outputPath.c_str());
  run.finished = ended;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

// What a sweep, or a shard of it, came to; a shard writes it to its record and the total adds the
// records up.
struct SweepTally {
  int points = 0;
  int sweptCalls = 0;
  int runs = 0;
  int judged = 0;
  int asSpecified = 0;
  int leaks = 0;
  int findings = 0;
  double seconds = 0;
  double slowest = 0;
  std::string slowestPoint;
  std::map<std::string, int> outcomes;

  void write(const std::string& path) const {
    std::ofstream out(path);
    out << "points " << points << "\ncalls " << sweptCalls << "\nruns " << runs << "\njudged "
        << judged << "\nspecified " << asSpecified << "\nleaks " << leaks << "\nfindings "
        << findings << "\nseconds " << seconds << "\nslowest " << slowest << " " << slowestPoint
        << "\n";
    for (const auto& [outcome, count] : outcomes) {
      out << "outcome " << count << " " << outcome << "\n";
    }
    out << "end\n";
  }

  // Adds the record at `path`; false when there is none or it is cut short.
  bool add(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string key;
      fields >> key;
      int value = 0;
      if (key == "end") {
        ended = true;
      } else if (key == "outcome") {
        fields >> value;
        std::string outcome;
        std::getline(fields >> std::ws, outcome);
        outcomes[outcome] += value;
      } else if (key == "seconds") {
        double shardSeconds = 0;
        fields >> shardSeconds;
        seconds = std::max(seconds, shardSeconds);
      } else if (key == "slowest") {
        double run = 0;
        fields >> run;
        if (run > slowest) {
          slowest = run;
          std::getline(fields >> std::ws, slowestPoint);
        }
      } else {
        fields >> value;
        (key == "points"      ? points
         : key == "calls"     ? sweptCalls
         : key == "runs"      ? runs
         : key == "judged"    ? judged
         : key == "specified" ? asSpecified
         : key == "leaks"     ? leaks
                              : findings) += value;
      }
    }
    return ended;
  }

  void print(const char* heading) {
    std::string bookList;
    for (const std::string& book : PlatformCallTrace::books()) {
      bookList += (bookList.empty() ? "" : ", ") + book;
    }
    std::printf(
        "%s: %d points over %d calls, %d runs, %d outcomes as specified (%d normal, %d "
        "lower rung, %d no window, %d start-up failures), books %s, %d leaks, %.0f s (slowest run "
        "%.1f s, %s)\n",
        heading, points, sweptCalls, runs, asSpecified, outcomes["normal"], outcomes["lower rung"],
        outcomes["no window"],
        judged - outcomes["normal"] - outcomes["lower rung"] - outcomes["no window"],
        bookList.c_str(), leaks, seconds, slowest, slowestPoint.c_str());
  }

  // The sweep reaches every start-up failure, a refused rung and a failed window creation.
  void expectEveryOutcome() {
    for (const char* outcome :
         {"GetDC() failed.", "GetVersionEx() failed.", "SetPixelFormat() failed.",
          "Required extension WGL_ARB_create_context is not supported.",
          "wglCreateContextAttribsARB() failed.", "wglMakeCurrent() failed.", "lower rung",
          "no window", "normal"}) {
      EXPECT_GT(outcomes[outcome], 0) << "no run came to: " << outcome;
    }
  }
};

TEST(FaultSweep, EveryFailingCallEndsAsSpecifiedAndReleasesEverything) {
  int shardIndex = 0;
  int shardCount = 1;
  if (const char* shard = optionValue(kShardOption)) {
    ASSERT_EQ(2, std::sscanf(shard, "%d/%d", &shardIndex, &shardCount)) << shard;
    ASSERT_TRUE(shardCount >= 1 && shardIndex >= 0 && shardIndex < shardCount) << shard;
  }
  const auto start = std::chrono::steady_clock::now();
  int serial = 0;
  const RunResult baseline = runPoint(FaultPlan{}, serial++);
  ASSERT_TRUE(baseline.finished) << (baseline.problems.empty() ? "" : baseline.problems.front());
  ASSERT_TRUE(baseline.problems.empty()) << baseline.problems.front();
  ASSERT_TRUE(baseline.leaks.empty()) << baseline.leaks.front();
  // The baseline waits, loses activation with a button held, switches full screen, sets a title
  // and shows a box, so these calls fail too.
  for (const char* widened :
       {"WaitMessage", "SetWindowPos", "GetWindowRect", "SetWindowTextA", "MessageBoxA",
        "GdiplusStartup", "RegisterRawInputDevices", "OpenClipboard", "SetClipboardData",
        "LoadLibraryA", "XInputGetState", "XInputSetState", "GetForegroundWindow",
        "MsgWaitForMultipleObjectsEx", "SetCapture", "ReleaseCapture"}) {
    EXPECT_GT(baseline.counts.count(widened), 0u) << "the baseline made no " << widened;
  }
  // One row serves the loop's two waits with a limit, for a foreground answer and in wait mode
  // with a timeout: the baseline makes it from both places, and both are swept.
  const auto waits = baseline.loopOccurrences.find("MsgWaitForMultipleObjectsEx");
  EXPECT_EQ(2u, waits == baseline.loopOccurrences.end() ? 0u : waits->second.size())
      << "the baseline's loop did not wait with a limit from both places";

  SweepTally tally;
  tally.runs = 1;
  int& points = tally.points;
  int& sweptCalls = tally.sweptCalls;
  int& runs = tally.runs;
  int& judged = tally.judged;
  std::map<std::string, int>& outcomes = tally.outcomes;
  int& asSpecified = tally.asSpecified;
  int& leaks = tally.leaks;
  std::vector<std::string> findings;
  double& slowest = tally.slowest;
  std::string& slowestPoint = tally.slowestPoint;
  auto judge = [&](const FaultPlan& plan, const RunResult& run) {
    if (run.seconds > slowest) {
      slowest = run.seconds;
      slowestPoint = pointText(plan);
    }
    ++runs;
    ++judged;
    if (!run.outcome.empty()) {
      ++outcomes[run.outcome];
    }
    if (run.problems.empty()) {
      ++asSpecified;
    }
    leaks += static_cast<int>(run.leaks.size());
    for (const std::string& problem : run.problems) {
      findings.push_back(pointText(plan) + ": " + problem);
      std::printf("  %s\n", findings.back().c_str());
    }
    for (const std::string& leak : run.leaks) {
      findings.push_back(pointText(plan) + ": leak: " + leak);
      std::printf("  %s\n", findings.back().c_str());
    }
    std::fflush(stdout);
  };

  int candidate = 0;
  for (const auto& [name, count] : baseline.counts) {
    const Call call = callNamed(name);
    if (call == Call::kCount || !canFail(call)) {
      continue;
    }
    const std::string& callName = name;  // a structured binding cannot be captured
    const bool split = shardCount > 1 && std::any_of(std::begin(kSplitCalls), std::end(kSplitCalls),
                                                     [&](const char* c) { return callName == c; });
    if (!split && candidate++ % shardCount != shardIndex) {
      continue;
    }
    // A split call counts once, in the first shard.
    if (!split || shardIndex == 0) {
      ++sweptCalls;
    }
    // k = 1, 2, ... until a run in which the fault did not fire. Of the calls made every frame or
    // step, only the loop's first occurrences fail; failing from each of them on covers the rest.
    const auto loop = baseline.loopOccurrences.find(name);
    const std::vector<std::pair<int, int>> noPlaces;
    const auto& places = loop != baseline.loopOccurrences.end() ? loop->second : noPlaces;
    for (int occurrence = 1;; ++occurrence) {
      if (skippedInTheLoop(places, occurrence)) {
        continue;
      }
      if (split && occurrence % shardCount != shardIndex) {
        continue;
      }
      const FaultPlan alone{call, occurrence, false};
      const RunResult single = runPoint(alone, serial++);
      if (!single.fired && single.finished) {
        // Counts such as GetRawInputData's follow the input that happens to arrive.
        ++runs;
        break;
      }
      ++points;
      judge(alone, single);
      // A hung run ends the sweep at once: it is reported now, with what it was doing, rather
      // than after every later point has also waited out its limit.
      ASSERT_FALSE(single.hung) << pointText(alone) << ": " << single.problems.front();
      if (canKeepFailing(call)) {
        const FaultPlan onwards{call, occurrence, true};
        const RunResult sticky = runPoint(onwards, serial++);
        judge(onwards, sticky);
        ASSERT_FALSE(sticky.hung) << pointText(onwards) << ": " << sticky.problems.front();
      }
      if (!single.finished && occurrence > count) {
        break;
      }
    }
  }

  tally.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  tally.findings = static_cast<int>(findings.size());
  if (const char* record = optionValue(kRecordOption)) {
    tally.write(record);
  }
  if (shardCount == 1) {
    tally.print("fault sweep");
    tally.expectEveryOutcome();
  } else {
    const std::string heading =
        "fault sweep shard " + std::to_string(shardIndex) + " of " + std::to_string(shardCount);
    tally.print(heading.c_str());
  }
  EXPECT_EQ(judged, asSpecified);
  EXPECT_EQ(0, leaks);
  EXPECT_TRUE(findings.empty());
}

// The shards of one sweep, added up: together they reach every outcome the whole sweep reaches.
TEST(FaultSweepTotal, TheShardsTogetherReachEveryOutcome) {
  const char* prefix = optionValue(kRecordsOption);
  const char* shards = optionValue(kShardsOption);
  if (prefix == nullptr || shards == nullptr) {
    GTEST_SKIP() << "run after the shards only";
  }
  const int count = std::atoi(shards);
  ASSERT_GT(count, 0) << shards;
  SweepTally total;
  for (int shard = 0; shard < count; ++shard) {
    const std::string path = prefix + std::to_string(shard) + ".txt";
    EXPECT_TRUE(total.add(path)) << "shard " << shard << " left no whole record in " << path
                                 << " (it did not run, or did not finish)";
    // A later total must not count this run's shards.
    ::DeleteFileA(path.c_str());
  }
  total.print("fault sweep");
  total.expectEveryOutcome();
  EXPECT_EQ(total.judged, total.asSpecified);
  EXPECT_EQ(0, total.leaks);
  EXPECT_EQ(0, total.findings);
}

}  // namespace
}  // namespace velmora
