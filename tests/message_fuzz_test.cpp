// Message fuzzing of the real main window while the frame loop runs: a million messages from fixed
// seeds, sent and posted from the render hook, with extreme parameter values, among them
// WM_NCCREATE, WM_SETTEXT, WM_GETMINMAXINFO and WM_DPICHANGED with real and null records, close
// requests the application refuses and drops with made-up handles; and meanwhile messages of the
// same kinds sent by a second process. The cursor mode changes from frame to frame (locked in a
// share of them, every kind of message sent while locked), and now and then the platform names no
// foreground window for a while. Whatever arrives, the window stays bound to its object, keeps the
// client size of the last WM_SIZE, the active flag follows the platform's foreground window (a
// forged WM_ACTIVATE changes nothing while the window is in front; with no answer its wParam
// decides until the loop, waiting with a limit, has one),
// no record is written past, the loop does not end before the window is destroyed, no handle is
// taken or given back, the cursor stays hidden exactly while the mouse is acquired, the window
// holds the mouse capture while a button it reported is down and reports none down after a
// deactivation, and a device change has every absent game pad asked again.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "input/GamepadInput.h"
#include "input/KeyboardInput.h"
#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"
#include "support/AssertionRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/PlatformCallTrace.h"
#include "support/ScriptedForeground.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

constexpr std::uint32_t kSeeds[] = {1, 7, 1234, 0xC0FFEE};
constexpr int kMessagesPerSeed = 250000;
constexpr int kMessagesPerFrame = 2000;
// One message in this many is one with a pointer parameter.
constexpr std::uint32_t kPointerShare = 16;
constexpr std::uint32_t kPeerSeed = 99;
constexpr int kPeerMessages = 5000;
// How long the fuzzer waits for the second process once its own messages are done.
constexpr double kPeerLimitSeconds = 120;
// A fuzzer that sends nothing and renders nothing for this long has hung: it ends at once, saying
// what it was doing, instead of at the test's time limit. A frame of 2000 messages takes well under
// a second, and the peer's wait has a limit of its own below this.
constexpr int kStallSeconds = 180;
// How often the window is checked for having lost the foreground with no frame since.
constexpr UINT kFrontCheckMilliseconds = 1000;
// One frame in this many fuzzes with the cursor locked, the rest with it hidden or normal: every
// move far from the centre then re-centres the pointer, which costs the display a round trip.
constexpr int kLockedShare = 4;
// One frame in this many begins a stretch in which the platform names no foreground window (a
// switch under way), until the loop's first wait with a limit.
constexpr int kNoAnswerShare = 16;

// Messages whose lParam is a record, sent only (the system refuses to post them).
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED

constexpr UINT kPointerKinds[] = {WM_NCCREATE, WM_SETTEXT, WM_GETMINMAXINFO, kDpiChanged};
constexpr std::uintptr_t kForgedCreateParams[] = {0, 0x12345678, 0xFFFFFFFF, 8};

// The window's DPI as the platform reports it, 0 where it has no GetDpiForWindow.
UINT windowDpiOf(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  const auto getDpi = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  return getDpi != nullptr ? getDpi(window) : 0;
}

// The peer program built beside this one.
std::string peerProgram() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string program = path;
  return program.substr(0, program.find_last_of("\\/") + 1) + "message_sender.exe";
}

// The acquisition and release calls whose counts must not move while messages arrive.
constexpr Call kHandleCalls[] = {
    Call::RegisterClassExA,
    Call::UnregisterClassA,
    Call::CreateWindowExA,
    Call::DestroyWindow,
    Call::GetDC,
    Call::ReleaseDC,
    Call::wglCreateContext,
    Call::wglDeleteContext,
    Call::wglCreateContextAttribsARB,
};

// Values that break arithmetic: zero, all ones, the sign bits, the 16-bit halves.
constexpr std::uint32_t kExtremes[] = {0,          1,          2,          0xFFFFFFFF, 0x7FFFFFFF,
                                       0x80000000, 0x0000FFFF, 0xFFFF0000, 0x00008000, 0x80008000,
                                       0x7FFF7FFF, 0x00010001, 0x7FFF,     0x8000FFFF};
constexpr std::uint16_t kHalfExtremes[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 120, 0xFF88};

// System commands, the two the window swallows among them; the rest are answered by the test's
// hook, since their default processing opens modal loops or closes the window.
constexpr std::uint32_t kSystemCommands[] = {
    SC_KEYMENU,        SC_SCREENSAVE,  SC_KEYMENU + 1, SC_KEYMENU + 15,
    SC_SCREENSAVE + 1, SC_MINIMIZE,    SC_MAXIMIZE,    SC_RESTORE,
    SC_MOVE,           SC_SIZE,        SC_MOUSEMENU,   SC_TASKLIST,
    SC_MONITORPOWER,   SC_CONTEXTHELP, SC_HOTKEY,      0,
    0xFFFFFFFF};

constexpr std::uint32_t kActivations[] = {WA_INACTIVE, WA_ACTIVE,  WA_CLICKACTIVE,
                                          0x00010000,  0x00010001, 0x00010002,
                                          0xFFFF0001,  3,          0xFFFFFFFF};

constexpr UINT kKinds[] = {WM_KEYDOWN,      WM_KEYUP,         WM_CHAR,          WM_SYSKEYDOWN,
                           WM_SYSKEYUP,     WM_MOUSEMOVE,     WM_LBUTTONDOWN,   WM_LBUTTONUP,
                           WM_RBUTTONDOWN,  WM_RBUTTONUP,     WM_MBUTTONDOWN,   WM_MOUSEWHEEL,
                           WM_SIZE,         WM_ACTIVATE,      WM_SYSCOMMAND,    WM_INPUT,
                           WM_DEVICECHANGE, WM_USER,          WM_XBUTTONDOWN,   WM_XBUTTONUP,
                           WM_MOUSEHWHEEL,  WM_SETCURSOR,     WM_MOVE,          WM_KILLFOCUS,
                           WM_DEADCHAR,     WM_DISPLAYCHANGE, WM_SETFOCUS,      WM_MOUSELEAVE,
                           WM_CLOSE,        WM_DROPFILES,     WM_CAPTURECHANGED};

// Keeps the buttons onMouseButton reported down.
class FuzzedApplication : public TestApplication {
 public:
  void onMouseButton(MouseButton button, bool down, std::int32_t, std::int32_t) override {
    const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(button));
    buttonsDown = static_cast<std::uint8_t>(down ? buttonsDown | bit : buttonsDown & ~bit);
  }
  std::uint8_t buttonsDown = 0;
};

class Fuzzer {
 public:
  Fuzzer(FuzzedApplication& app, PlatformCallTrace& trace) : app_(app), trace_(trace) {}

  // Runs in every render: starts the books on the first, sends one frame's share of messages.
  void frame() {
    if (closing_) {
      return;
    }
    if (done_) {
      // The second process may still be sending; frames go on until it has ended.
      if (peerFinished()) {
        close();
      }
      return;
    }
    if (!started_) {
      start();
    }
    ++frames_;
    ++progress_;
    locked_ = frames_ % kLockedShare == 0;
    MouseInput::instance().setCursorMode(locked_            ? CursorMode::kLocked
                                         : frames_ % 2 == 0 ? CursorMode::kHidden
                                                            : CursorMode::kNormal);
    if (frames_ % kNoAnswerShare == kNoAnswerShare / 2 && !ScriptedForeground::inStretch()) {
      ScriptedForeground::beginStretch();
      ++noAnswerStretches_;
    }
    for (int i = 0; i < kMessagesPerFrame && !done_; ++i) {
      one();
    }
    checkBetweenFrames();
    if (done_ && peerFinished()) {
      close();
    }
  }

  // The fuzzer's answer to onCloseRequest: only its own close goes through.
  bool closing() const { return closing_; }

  void close() {
    closing_ = true;
    ::KillTimer(nullptr, frontTimer_);
    finishedAt_ = std::chrono::steady_clock::now();
    ::PostMessageA(app_.window, WM_CLOSE, 0, 0);
  }

  // Sees every message the window forwards; checks the rule the message was handled by.
  std::optional<LRESULT> forwarded(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto w = static_cast<std::uint32_t>(wParam);
    const auto l = static_cast<std::uint32_t>(lParam);
    MouseInput& mouseInput = MouseInput::instance();
    switch (message) {
      case WM_SIZE:
        expect(app_.clientWidth == static_cast<std::int32_t>(l & 0xFFFF) &&
                   app_.clientHeight == static_cast<std::int32_t>(l >> 16),
               "client size not the halves of WM_SIZE", message, w, l);
        lastWidth_ = static_cast<std::int32_t>(l & 0xFFFF);
        lastHeight_ = static_cast<std::int32_t>(l >> 16);
        break;
      case WM_ACTIVATE: {
        if (::GetForegroundWindow() == app_.window) {
          foreignDeactivations_ += LOWORD(w) == WA_INACTIVE ? 1 : 0;
        }
        const bool wasActive = active_;
        followPlatform(ScriptedForeground::foregroundAsTold(), w);
        expect(app_.isActive == active_, "active flag does not follow the foreground window",
               message, w, l);
        // Hidden exactly while acquired. A release while released still shows the cursor once
        // more, so the count itself may climb above 0.
        expect(active_ ? trace_.cursorBalance() < 0 : trace_.cursorBalance() >= 0,
               "cursor display count " + std::to_string(trace_.cursorBalance()), message, w, l);
        // The lock is let go whenever the window is inactive.
        expect(active_ || (!mouseInput.cursorLocked() && !trace_.cursorIsConfined()),
               "cursor confined while inactive", message, w, l);
        // So are the buttons at a deactivation: their releases went out with it.
        expect(!wasActive || active_ || app_.buttonsDown == 0,
               "a button reported down after the deactivation", message, w, l);
        break;
      }
      case WM_CHAR:
        expect(KeyboardInput::instance().lastChar == w, "lastChar is not WM_CHAR's wParam", message,
               w, l);
        break;
      case WM_MOUSEMOVE:
        expect(mouseInput.cursorX == static_cast<std::int16_t>(l & 0xFFFF) &&
                   mouseInput.cursorY == static_cast<std::int16_t>(l >> 16),
               "cursor position not the signed halves", message, w, l);
        break;
      case WM_MOUSEWHEEL:
        wheelTotal_ += static_cast<std::uint32_t>(
            static_cast<std::int32_t>(static_cast<std::int16_t>(w >> 16)));
        expect(static_cast<std::uint32_t>(mouseInput.wheelTotal) == wheelTotal_,
               "wheel total not the sum of the wheel amounts", message, w, l);
        break;
      case WM_INPUT:
        if (fuzzedRawInput_) {
          expect(mouseInput.deltaX == deltaX_ && mouseInput.deltaY == deltaY_,
                 "motion changed by a raw-input message with a bogus handle", message, w, l);
        }
        break;
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
        expect(false, "system key forwarded", message, w, l);
        break;
      case WM_DEVICECHANGE: {
        const GamepadInput& pads = GamepadInput::instance();
        for (int pad = 0; pad < GamepadInput::kPadCount; ++pad) {
          expect(
              pads.presence[pad] != GamepadInput::Presence::kAbsent || pads.recheckRequested[pad],
              "an absent pad is not to be asked again after a device change", message, w, l);
        }
        break;
      }
      case WM_SYSCOMMAND:
        expect(w != SC_KEYMENU && w != SC_SCREENSAVE, "suppressed system command forwarded",
               message, w, l);
        return 0;
      case WM_NCCREATE:
        // A null record is answered here: the default processing reads the record.
        if (lParam == 0) {
          return TRUE;
        }
        break;
      case WM_CLOSE:
        // Refused by onCloseRequest until the fuzzer closes the window itself.
        expect(closing_, "a close request the application refused was forwarded", message, w, l);
        break;
      case WM_DROPFILES:
        expect(false, "a drop was forwarded", message, w, l);
        break;
      case WM_CONTEXTMENU:
        // The default shows the window menu for a point on the caption: a modal loop.
        return 0;
      default:
        break;
    }
    return std::nullopt;
  }

  void finish(int result) {
    expect(done_, "the frame loop ended before the window was closed", 0, 0, 0);
    expect(result == 0, "run returned " + std::to_string(result), 0, 0, 0);
  }

  // Grows while the fuzzer gets on: messages sent or posted, and frames.
  long progress() const { return progress_.load(); }
  // What it was doing, for a report of a hang.
  std::string doing() const {
    Latest latest;
    {
      const std::lock_guard<std::mutex> lock(latestMutex_);
      latest = latest_;
    }
    // The window's state as the platform sees it, which decides whether frames can come.
    const HWND foreground = ::GetForegroundWindow();
    std::string inFront = foreground == app_.window ? "this window"
                          : foreground == nullptr   ? "none"
                                                    : "another window";
    if (foreground != nullptr && foreground != app_.window) {
      char name[64] = {};
      char title[64] = {};
      DWORD process = 0;
      ::GetClassNameA(foreground, name, sizeof name);
      ::GetWindowTextA(foreground, title, sizeof title);
      ::GetWindowThreadProcessId(foreground, &process);
      inFront += std::string(" (class ") + name + ", title \"" + title + "\", process " +
                 std::to_string(process) +
                 (process == ::GetCurrentProcessId() ? ", this one)" : ")");
    }
    char text[320];
    std::snprintf(text, sizeof text,
                  "seed %u, message %d of its %d, %d frames, latest message 0x%04X wParam "
                  "0x%08X lParam 0x%08X %s; foreground %s, %s, %s, client %dx%d",
                  kSeeds[static_cast<std::size_t>(latest.seedIndex) % std::size(kSeeds)],
                  latest.ofSeed, kMessagesPerSeed, frames_.load(), latest.message, latest.w,
                  latest.l, latest.sent ? "sent" : "posted", inFront.c_str(),
                  app_.isActive ? "active" : "inactive",
                  ::IsIconic(app_.window) ? "minimised" : "not minimised", app_.clientWidth,
                  app_.clientHeight);
    return text;
  }
  int sent() const { return sent_; }
  int broughtToFront() const { return broughtToFront_; }
  int foreignDeactivations() const { return foreignDeactivations_; }
  int noAnswerStretches() const { return noAnswerStretches_; }
  int lockedMessages() const { return lockedMessages_; }
  // The kinds never sent while the cursor was locked.
  std::vector<UINT> kindsNeverLocked() const {
    std::vector<UINT> never;
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
      if (!lockedKinds_[i]) {
        never.push_back(kKinds[i]);
      }
    }
    for (std::size_t i = 0; i < std::size(kPointerKinds); ++i) {
      if (!lockedPointerKinds_[i]) {
        never.push_back(kPointerKinds[i]);
      }
    }
    return never;
  }
  int pointerMessages() const { return pointerSent_; }
  int peerMessages() const { return peerExitCode_ == 0 ? kPeerMessages + 1 : 0; }
  int posted() const { return posted_; }
  int messages() const { return sent_ + posted_ + peerMessages(); }
  double seconds() const { return std::chrono::duration<double>(finishedAt_ - startedAt_).count(); }
  // The first violations, for the report, and how many there were in all.
  const std::vector<std::string>& violations() const { return violations_; }
  int violationCount() const { return violationCount_; }

 private:
  void start() {
    started_ = true;
    startedAt_ = std::chrono::steady_clock::now();
    active_ = app_.isActive;
    lastWidth_ = app_.clientWidth;
    lastHeight_ = app_.clientHeight;
    wheelTotal_ = static_cast<std::uint32_t>(MouseInput::instance().wheelTotal);
    held_ = trace_.heldCount();
    for (Call call : kHandleCalls) {
      handleCalls_.push_back(trace_.count(call));
    }
    random_.seed(kSeeds[0]);
    startPeer();
    running_ = this;
    frontTimer_ = ::SetTimer(nullptr, 0, kFrontCheckMilliseconds, &Fuzzer::frontCheck);
  }

  // The display can take the focus from the window for real (Wine then makes the desktop the
  // foreground window), and then no frame comes to send the next messages. A thread timer runs
  // while the loop waits: without a frame since the last tick, the window is brought back.
  static void CALLBACK frontCheck(HWND, UINT, UINT_PTR, DWORD) {
    Fuzzer& fuzzer = *running_;
    const int frames = fuzzer.frames_.load();
    if (!fuzzer.closing_ && frames == fuzzer.framesAtFrontCheck_) {
      const HWND window = fuzzer.app_.window;
      if (::IsIconic(window)) {
        ::ShowWindow(window, SW_RESTORE);
      }
      if (::GetForegroundWindow() != window) {
        ::SetForegroundWindow(window);
        ++fuzzer.broughtToFront_;
      }
    }
    fuzzer.framesAtFrontCheck_ = frames;
  }

  void startPeer() {
    const std::string program = peerProgram();
    std::string commandLine =
        "\"" + program + "\" " + std::to_string(reinterpret_cast<std::uintptr_t>(app_.window)) +
        " fuzz " + std::to_string(kPeerSeed) + " " + std::to_string(kPeerMessages);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
      expect(false, "the second process did not start", 0, 0, 0);
      return;
    }
    ::CloseHandle(process.hThread);
    peer_ = process.hProcess;
  }

  // Whether the second process has ended; its failures become violations, once.
  bool peerFinished() {
    if (peer_ == nullptr) {
      return true;
    }
    if (!peerWaitStarted_) {
      peerWaitStarted_ = true;
      peerWaitStart_ = std::chrono::steady_clock::now();
    }
    const bool ended = ::WaitForSingleObject(peer_, 0) == WAIT_OBJECT_0;
    const bool late =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - peerWaitStart_).count() >
        kPeerLimitSeconds;
    if (!ended && !late) {
      return false;
    }
    if (ended) {
      DWORD code = 1;
      ::GetExitCodeProcess(peer_, &code);
      peerExitCode_ = static_cast<int>(code);
      expect(code == 0,
             "the second process's messages were not all answered (exit code " +
                 std::to_string(code) + ")",
             0, 0, 0);
    } else {
      ::TerminateProcess(peer_, 99);
      ::WaitForSingleObject(peer_, 5000);
      expect(false, "the second process did not end within its time", 0, 0, 0);
    }
    ::CloseHandle(peer_);
    peer_ = nullptr;
    return true;
  }

  // A record-carrying message, sent: a real record or none.
  void onePointerMessage() {
    const std::size_t kind = random_() % std::size(kPointerKinds);
    const UINT message = kPointerKinds[kind];
    if (locked_) {
      lockedPointerKinds_[kind] = true;
      ++lockedMessages_;
    }
    const bool withRecord = random_() % 4 != 0;
    ++pointerSent_;
    ++sent_;
    // Guard bytes on both sides of every record show a write past it.
    constexpr std::uint8_t kGuard = 0xA5;
    struct Guarded {
      std::uint8_t before[32];
      union {
        CREATESTRUCTA creation;
        MINMAXINFO limits;
        RECT rect;
        char text[320];
      };
      std::uint8_t after[32];
    } guarded;
    std::memset(&guarded, kGuard, sizeof guarded);
    LPARAM lParam = 0;
    std::string text;
    switch (message) {
      case WM_NCCREATE:
        if (withRecord) {
          guarded.creation = {};
          guarded.creation.lpCreateParams = reinterpret_cast<LPVOID>(
              kForgedCreateParams[random_() % std::size(kForgedCreateParams)]);
          guarded.creation.lpszName = "forged";
          guarded.creation.lpszClass = "GL3ApplicationWindowClass";
          lParam = reinterpret_cast<LPARAM>(&guarded.creation);
        }
        break;
      case WM_SETTEXT:
        if (withRecord) {
          text.assign(random_() % 300, static_cast<char>('a' + random_() % 26));
          std::memcpy(guarded.text, text.c_str(), text.size() + 1);
          lParam = reinterpret_cast<LPARAM>(guarded.text);
        }
        break;
      case kDpiChanged:
        if (withRecord) {
          // Mostly the window's own rectangle (a change of scale alone); else one that is empty,
          // inverted or of extreme coordinates, or a real new place.
          ::GetWindowRect(app_.window, &guarded.rect);
          switch (random_() % 8) {
            case 0:
              guarded.rect = {static_cast<LONG>(value()), static_cast<LONG>(value()),
                              static_cast<LONG>(value()), static_cast<LONG>(value())};
              break;
            case 1:
              guarded.rect.right = guarded.rect.left;
              break;
            case 2:
              guarded.rect = {100, 100, 100 + static_cast<LONG>(random_() % 1500),
                              100 + static_cast<LONG>(random_() % 900)};
              break;
            default:
              break;
          }
          lParam = reinterpret_cast<LPARAM>(&guarded.rect);
        }
        break;
      default:
        if (withRecord) {
          guarded.limits.ptMaxSize = {static_cast<LONG>(value()), static_cast<LONG>(value())};
          guarded.limits.ptMaxPosition = {static_cast<LONG>(value()), static_cast<LONG>(value())};
          guarded.limits.ptMinTrackSize = {static_cast<LONG>(value()), static_cast<LONG>(value())};
          guarded.limits.ptMaxTrackSize = {static_cast<LONG>(value()), static_cast<LONG>(value())};
          lParam = reinterpret_cast<LPARAM>(&guarded.limits);
        }
        break;
    }
    const MINMAXINFO limitsSent = guarded.limits;
    const RECT rectSent = guarded.rect;
    const std::uint32_t dpiSent = value();
    const float scaleBefore = app_.contentScale();
    ::SendMessageA(app_.window, message, message == kDpiChanged ? dpiSent : 0, lParam);

    const auto l = static_cast<std::uint32_t>(lParam);
    const auto bound = reinterpret_cast<LONG_PTR>(static_cast<GL3Application*>(&app_));
    if (::GetWindowLongPtrA(app_.window, GWLP_USERDATA) != bound) {
      expect(false, "the window is no longer bound to its object", message, 0, l);
      // Bound again, so that the next message does not write through the forged pointer.
      ::SetWindowLongPtrA(app_.window, GWLP_USERDATA, bound);
    }
    bool guardsKept = true;
    for (std::size_t i = 0; i < sizeof guarded.before; ++i) {
      guardsKept = guardsKept && guarded.before[i] == kGuard && guarded.after[i] == kGuard;
    }
    expect(guardsKept, "a write past the record", message, 0, l);
    if (message == WM_GETMINMAXINFO && withRecord) {
      expect(std::memcmp(&limitsSent, &guarded.limits, sizeof limitsSent) == 0,
             "the size limits record was changed", message, 0, l);
    }
    if (message == kDpiChanged) {
      // The scale follows the window's DPI as the platform reports it; only where it cannot
      // tell does a message whose two halves agree on a DPI of 96 to 480 set it.
      const std::uint32_t dpi = dpiSent & 0xFFFF;
      const UINT windowDpi = windowDpiOf(app_.window);
      const bool messageBelieved = dpi == (dpiSent >> 16) && dpi >= 96 && dpi <= 480;
      const float scale = !withRecord       ? scaleBefore
                          : windowDpi != 0  ? windowDpi / 96.0f
                          : messageBelieved ? dpi / 96.0f
                                            : scaleBefore;
      expect(app_.contentScale() == scale, "the content scale does not follow the window's DPI",
             message, dpiSent, l);
      if (withRecord) {
        expect(std::memcmp(&rectSent, &guarded.rect, sizeof rectSent) == 0,
               "the suggested rectangle was changed", message, dpiSent, l);
      }
    }
    if (message == WM_SETTEXT) {
      char title[512] = {};
      ::GetWindowTextA(app_.window, title, sizeof title);
      expect(text == title, "the title is not the text WM_SETTEXT carried", message, 0, l);
    }
  }

  // The activation a WM_ACTIVATE must leave: the platform's foreground window decides; with none,
  // wParam does (a deactivation or an activation without the minimised flag).
  void followPlatform(HWND foreground, std::uint32_t w) {
    if (foreground != nullptr) {
      active_ = foreground == app_.window;
    } else if (w == WA_INACTIVE) {
      active_ = false;
    } else if (w == WA_ACTIVE || w == WA_CLICKACTIVE) {
      active_ = true;
    }
  }

  std::uint32_t pick(const std::uint32_t* values, std::size_t count) {
    return values[random_() % count];
  }

  // A 32-bit value: an extreme one, two extreme halves, or plain random bits.
  std::uint32_t value() {
    switch (random_() % 3) {
      case 0:
        return pick(kExtremes, std::size(kExtremes));
      case 1:
        return static_cast<std::uint32_t>(kHalfExtremes[random_() % std::size(kHalfExtremes)]) |
               static_cast<std::uint32_t>(kHalfExtremes[random_() % std::size(kHalfExtremes)])
                   << 16;
      default:
        return static_cast<std::uint32_t>(random_());
    }
  }

  void one() {
    ++progress_;
    if (perSeed_ == kMessagesPerSeed) {
      perSeed_ = 0;
      if (++seedIndex_ == std::size(kSeeds)) {
        done_ = true;
        return;
      }
      random_.seed(kSeeds[seedIndex_]);
    }
    ++perSeed_;
    if (random_() % kPointerShare == 0) {
      onePointerMessage();
      return;
    }
    const std::size_t kind = random_() % std::size(kKinds);
    UINT message = kKinds[kind];
    if (locked_) {
      lockedKinds_[kind] = true;
      ++lockedMessages_;
    }
    std::uint32_t w = value();
    std::uint32_t l = value();
    if (message == WM_ACTIVATE) {
      w = pick(kActivations, std::size(kActivations));
    } else if (message == WM_SYSCOMMAND) {
      w = pick(kSystemCommands, std::size(kSystemCommands));
    } else if (message == WM_USER) {
      message = WM_USER + random_() % (0x8000 - WM_USER);
    } else if (message == WM_DEVICECHANGE) {
      // With bit 15 set the event carries a record: a value lParam would be read as one.
      w &= 0x7FFF;
    }
    const bool send = random_() % 4 != 0;
    {
      const std::lock_guard<std::mutex> lock(latestMutex_);
      latest_ = {message, w, l, send, static_cast<int>(seedIndex_), perSeed_};
    }
    if (message == WM_INPUT) {
      deltaX_ = MouseInput::instance().deltaX;
      deltaY_ = MouseInput::instance().deltaY;
      w = random_() % 2;  // RIM_INPUT or RIM_INPUTSINK
      // A small value can be the handle of the thread's latest real raw input, which the platform
      // serves; only a handle it refuses is bogus. A posted one may be overtaken by real motion.
      RAWINPUT probe = {};
      UINT probeSize = sizeof probe;
      fuzzedRawInput_ =
          send &&
          ::GetRawInputData(
              reinterpret_cast<HRAWINPUT>(static_cast<std::intptr_t>(static_cast<std::int32_t>(l))),
              RID_INPUT, &probe, &probeSize, sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1);
    }
    if (send) {
      ::SendMessageA(app_.window, message, w, static_cast<LPARAM>(static_cast<std::int32_t>(l)));
      ++sent_;
    } else {
      ::PostMessageA(app_.window, message, w, static_cast<LPARAM>(static_cast<std::int32_t>(l)));
      ++posted_;
    }
    fuzzedRawInput_ = false;
  }

  void checkBetweenFrames() {
    expect(::IsWindow(app_.window) != FALSE, "the window was destroyed", 0, 0, 0);
    expect(app_.clientWidth == lastWidth_ && app_.clientHeight == lastHeight_,
           "client size is not the last WM_SIZE's", 0, 0, 0);
    // The frame loop has asked the platform again since the last WM_ACTIVATE; while the platform
    // gives no answer, the latest message's wParam stands.
    const HWND foreground = ScriptedForeground::foregroundAsTold();
    if (foreground != nullptr) {
      active_ = foreground == app_.window;
    }
    expect(app_.isActive == active_, "active flag does not follow the foreground window", 0, 0, 0);
    expect(app_.buttonsDown == 0 || ::GetCapture() == app_.window,
           "a button reported down without the capture", 0, 0, 0);
    expect(trace_.heldCount() == held_, "handles held changed", 0, 0, 0);
    for (std::size_t i = 0; i < std::size(kHandleCalls); ++i) {
      expect(trace_.count(kHandleCalls[i]) == handleCalls_[i],
             std::string(callName(kHandleCalls[i])) + " called", 0, 0, 0);
    }
  }

  void expect(bool condition, const std::string& what, UINT message, std::uint32_t w,
              std::uint32_t l) {
    if (condition) {
      return;
    }
    char where[96];
    std::snprintf(where, sizeof where, " (seed %u, message 0x%04X, wParam 0x%08X, lParam 0x%08X)",
                  kSeeds[seedIndex_ < std::size(kSeeds) ? seedIndex_ : 0], message, w, l);
    if (violations_.size() < 20) {
      violations_.push_back(what + where);
    }
    ++violationCount_;
  }

  FuzzedApplication& app_;
  PlatformCallTrace& trace_;
  std::mt19937 random_;
  std::size_t seedIndex_ = 0;
  int perSeed_ = 0;
  bool started_ = false;
  bool done_ = false;
  bool closing_ = false;
  int pointerSent_ = 0;
  HANDLE peer_ = nullptr;
  int peerExitCode_ = -1;
  bool peerWaitStarted_ = false;
  std::chrono::steady_clock::time_point peerWaitStart_;
  int sent_ = 0;
  int posted_ = 0;
  int foreignDeactivations_ = 0;
  int noAnswerStretches_ = 0;
  bool locked_ = false;
  int lockedMessages_ = 0;
  bool lockedKinds_[std::size(kKinds)] = {};
  bool lockedPointerKinds_[std::size(kPointerKinds)] = {};
  static inline Fuzzer* running_ = nullptr;
  UINT_PTR frontTimer_ = 0;
  int framesAtFrontCheck_ = -1;
  int broughtToFront_ = 0;
  struct Latest {
    UINT message;
    std::uint32_t w;
    std::uint32_t l;
    bool sent;
    int seedIndex;
    int ofSeed;
  };
  // Read by the stall watch's thread.
  mutable std::mutex latestMutex_;
  Latest latest_ = {0, 0, 0, false, 0, 0};
  std::atomic<long> progress_{0};
  std::atomic<int> frames_{0};
  bool active_ = false;
  std::int32_t lastWidth_ = 0;
  std::int32_t lastHeight_ = 0;
  std::uint32_t wheelTotal_ = 0;
  bool fuzzedRawInput_ = false;
  float deltaX_ = 0;
  float deltaY_ = 0;
  int held_ = 0;
  std::vector<int> handleCalls_;
  std::vector<std::string> violations_;
  int violationCount_ = 0;
  std::chrono::steady_clock::time_point startedAt_;
  std::chrono::steady_clock::time_point finishedAt_;
};

// Watches the fuzzer from a thread of its own; when it stalls, reports what it was doing and ends
// the process with exit code 3.
class StallWatch {
 public:
  explicit StallWatch(const Fuzzer& fuzzer) : thread_([this, &fuzzer] { watch(fuzzer); }) {}
  ~StallWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

 private:
  void watch(const Fuzzer& fuzzer) {
    long seen = fuzzer.progress();
    auto lastChange = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
      const long now = fuzzer.progress();
      if (now != seen) {
        seen = now;
        lastChange = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - lastChange >
                 std::chrono::seconds(kStallSeconds)) {
        std::printf("message fuzz: no progress for %d s, hung at: %s\n", kStallSeconds,
                    fuzzer.doing().c_str());
        std::fflush(stdout);
        ::TerminateProcess(::GetCurrentProcess(), 3);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

TEST(MessageFuzz, AMillionValueMessagesLeaveTheWindowStateAndHandlesConsistent) {
  ScopedMessageBoxRecorder boxes;
  ScopedAssertionRecorder assertions;
  MouseInput::instance().cursorVisible = false;
  // Beneath the trace, so that it counts what the framework asks and waits.
  const ScriptedForeground foreground;
  PlatformCallTrace trace({}, false);

  FuzzedApplication app;
  // A million messages take a minute or more, and many more under load.
  app.runTimeLimitSeconds = 1800;
  // Drops with whatever handle the fuzzer makes up, and close requests that are refused.
  app.acceptDroppedFiles = true;
  Fuzzer fuzzer(app, trace);
  app.atCloseRequest = [&fuzzer](TestApplication&) { return fuzzer.closing(); };
  app.atRender = [&fuzzer](TestApplication&) { fuzzer.frame(); };
  app.atMessage = [&fuzzer](TestApplication&, UINT message, WPARAM wParam, LPARAM lParam) {
    return fuzzer.forwarded(message, wParam, lParam);
  };
  int result = -1;
  {
    const StallWatch watch(fuzzer);
    result = app.run();
  }
  fuzzer.finish(result);

  std::printf(
      "message fuzz: %d messages (%d sent, %d posted, %d with records, %d from a second process, "
      "%d deactivations of the window in front, brought back to the front %d times, %d with the "
      "cursor locked, %d stretches without a foreground answer and %d waits with a limit), %d "
      "kinds (%d with records), seeds",
      fuzzer.messages(), fuzzer.sent(), fuzzer.posted(), fuzzer.pointerMessages(),
      fuzzer.peerMessages(), fuzzer.foreignDeactivations(), fuzzer.broughtToFront(),
      fuzzer.lockedMessages(), fuzzer.noAnswerStretches(),
      trace.count(Call::MsgWaitForMultipleObjectsEx),
      static_cast<int>(std::size(kKinds) + std::size(kPointerKinds)),
      static_cast<int>(std::size(kPointerKinds)));
  for (std::uint32_t seed : kSeeds) {
    std::printf(" %u", seed);
  }
  std::printf(", %d violations, %.1f s\n", fuzzer.violationCount(), fuzzer.seconds());
  for (const std::string& violation : fuzzer.violations()) {
    std::printf("  %s\n", violation.c_str());
  }
  EXPECT_GE(fuzzer.messages(), 1000000);
  EXPECT_GT(fuzzer.pointerMessages(), 0);
  EXPECT_GT(fuzzer.foreignDeactivations(), 0);
  for (UINT kind : fuzzer.kindsNeverLocked()) {
    ADD_FAILURE() << "message 0x" << std::hex << kind << " never sent with the cursor locked";
  }
  EXPECT_GT(fuzzer.noAnswerStretches(), 0);
  EXPECT_GT(ScriptedForeground::stretchesEndedByAWait(), 0)
      << "the loop never waited with a limit for a foreground answer";
  EXPECT_EQ(kPeerMessages + 1, fuzzer.peerMessages());
  EXPECT_EQ(0, fuzzer.violationCount());
  EXPECT_TRUE(boxes.calls().empty());
  for (const std::string& held : trace.unreleased()) {
    ADD_FAILURE() << held;
  }
}

}  // namespace
}  // namespace velmora
