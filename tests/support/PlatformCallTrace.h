// Records every call the framework makes through the table of platform calls, keeps books of what
// those calls acquired and released, and can make one chosen call fail with its failure value.
// Every row of the table is wrapped by one generic wrapper over its exact function type; entry
// points handed out by wglGetProcAddress are wrapped as the lookup returns them.
//
//   PlatformCallTrace trace({Call::GetDC, 2, false});   // the second GetDC returns null
//   ...code under test...
//   EXPECT_TRUE(trace.faultFired());
//   EXPECT_TRUE(trace.unreleased().empty());
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/PlatformCalls.h"

namespace velmora {

// The entry points that the framework looks up at run time: the driver's with wglGetProcAddress,
// XInput's with GetProcAddress.
#define VELMORA_TRACED_ENTRY_POINTS(X) \
  X(wglCreateContextAttribsARB)        \
  X(wglChoosePixelFormatARB)           \
  X(wglSwapIntervalEXT)                \
  X(wglGetExtensionsStringARB) X(XInputGetState) X(XInputSetState) X(wglGetPixelFormatAttribivARB)

// Every row of the table, then the entry points.
// clang-format off
enum class Call : int {
#define VELMORA_CALL_ENUMERATOR(name) name,
  VELMORA_PLATFORM_CALLS(VELMORA_CALL_ENUMERATOR)
  VELMORA_TRACED_ENTRY_POINTS(VELMORA_CALL_ENUMERATOR)
#undef VELMORA_CALL_ENUMERATOR
  kCount
};
// clang-format on

constexpr int kCallCount = static_cast<int>(Call::kCount);

// Returns the call's platform name.
const char* callName(Call call);
// Returns the call with that name, or Call::kCount.
Call callNamed(const std::string& name);

// Whether a call has a failure value that means the platform refused it. Calls that return a value
// rather than a status (DefWindowProcA, ShowCursor, GetWindowLongA, ...) and void calls cannot
// fail.
bool canFail(Call call);
// Whether repeated failure from some call on is a state the platform can be in. A message source
// that never yields another message (PeekMessageA) is not: the frame loop could never end; nor is
// a high-resolution counter or frequency refused for good, which Windows XP and later never do.
bool canKeepFailing(Call call);

// Which call fails: the `occurrence`-th of `call` (1-based), and every later one when `sticky`.
struct FaultPlan {
  Call call = Call::kCount;
  int occurrence = 0;
  bool sticky = false;
};

// What a traced call was about, where that matters to its books or to a test.
struct CallDetail {
  HWND window = nullptr;
  HDC deviceContext = nullptr;
  HGLRC context = nullptr;
  std::string name;         // class name, looked-up entry point or library name
  std::intptr_t value = 0;  // message posted, samples asked for, cursor show flag, pad, format,
                            // wait flags
};

struct TracedCall {
  Call call = Call::kCount;
  int occurrence = 0;
  int phase = 0;  // as told by the phase callback when the call began
  bool failed = false;
  CallDetail detail;
  std::intptr_t result = 0;
  std::intptr_t extra = 0;  // wglChoosePixelFormatARB: formats found
};

// A modal message box as the table saw it, with whether a quit message was waiting at that moment.
struct TracedMessageBox {
  std::string text;
  std::string caption;
  UINT type = 0;
  bool quitPending = false;
};

class PlatformCallTrace {
 public:
  // Wraps every row of the current table (so earlier overrides stay in effect beneath it). Without
  // `recordCalls` only the counts and the books are kept, for runs of millions of calls.
  explicit PlatformCallTrace(FaultPlan plan = {}, bool recordCalls = true);
  ~PlatformCallTrace();
  PlatformCallTrace(const PlatformCallTrace&) = delete;
  PlatformCallTrace& operator=(const PlatformCallTrace&) = delete;

  // Called as each call begins; returns the phase recorded with it.
  std::function<int(Call, const CallDetail&)> phaseOf;

  const std::vector<TracedCall>& calls() const { return calls_; }
  int count(Call call) const { return counts_[static_cast<int>(call)]; }
  bool faultFired() const { return fired_; }
  // The calls that were made to fail, in order.
  std::vector<TracedCall> failedCalls() const;
  const std::vector<TracedMessageBox>& messageBoxes() const { return boxes_; }

  // Net change of the cursor display count (ShowCursor(TRUE) +1, FALSE -1).
  int cursorBalance() const { return cursorBalance_; }
  // The books the trace keeps, by name, for reports.
  static std::vector<std::string> books();

  // Acquisitions still held: class registrations, windows, device contexts, contexts, a GDI+
  // token not shut down, the clipboard left open, memory blocks neither freed nor handed to the
  // clipboard, a cursor left confined, and a cursor left hidden (a count below where it started; a
  // release shows the cursor once more even when it was not hidden, so a count above is no leak).
  // Windows (and their class) in `exempt` are left out.
  std::vector<std::string> unreleased(const std::vector<HWND>& exempt = {}) const;
  // Releases made before a resource that depends on the released one: a device context released
  // while a context on it lives, a class unregistered while a window of it lives or holds a DC;
  // and uses of what is not held: GDI+ shut down with a token it never handed out, raw input
  // registered for a window that does not exist, the clipboard used while not open or opened
  // twice.
  // Those that concern the windows in `exempt` are left out.
  std::vector<std::string> orderViolations(const std::vector<HWND>& exempt = {}) const;

  // The first window created with this class name, or null.
  HWND firstWindowOfClass(const std::string& className) const;

  // Acquisitions held now: registrations, live windows, device contexts, contexts.
  int heldCount() const;

  // Book-keeping entry points for the wrappers; not for tests.
  int beginCall(Call call, const CallDetail& detail, int* occurrence);
  bool failsNow(Call call, int occurrence);
  void endCall(int index, std::intptr_t result, std::intptr_t extra = 0);
  void windowDestroyed(HWND window);
  void classRegistered(const std::string& name);
  void classUnregistered(const std::string& name);
  void windowCreated(HWND window, const std::string& className);
  void deviceContextTaken(HDC deviceContext, HWND window);
  void deviceContextReleased(HDC deviceContext);
  void contextCreated(HGLRC context, HDC deviceContext);
  void contextDeleted(HGLRC context);
  void cursorShown(bool show) { cursorBalance_ += show ? 1 : -1; }
  // Whether the cursor is confined (a ClipCursor with a rectangle taken, none let go since).
  void cursorConfined(bool confined) { cursorConfined_ = confined; }
  bool cursorIsConfined() const { return cursorConfined_; }
  void gdiplusStarted(ULONG_PTR token);
  void gdiplusShutDown(ULONG_PTR token);
  void rawInputRegistered(const RAWINPUTDEVICE* devices, UINT count);
  // Raw-input registrations made, and the window a usage is registered for now (or null).
  int rawInputRegistrations() const { return rawInputRegistrations_; }
  HWND rawInputTarget(USHORT usagePage, USHORT usage) const;
  void messageBoxShown(const TracedMessageBox& box) { boxes_.push_back(box); }
  void clipboardOpened();
  void clipboardClosed() { clipboardOpen_ = false; }
  void clipboardUsed(Call call);
  void memoryAllocated(HGLOBAL block) { memoryBlocks_.push_back(block); }
  // Bitmaps made for icons and cursors and deleted; icons and cursors made from them and destroyed.
  void bitmapCreated(HBITMAP bitmap) { bitmaps_.insert(bitmap); }
  void bitmapDeleted(HBITMAP bitmap) { bitmaps_.erase(bitmap); }
  void iconCreated(HICON icon) { icons_.insert(icon); }
  void iconDestroyed(HICON icon) { icons_.erase(icon); }
  // Freed, or handed to the clipboard, which owns it from then on.
  void memoryGivenUp(HGLOBAL block);
  // Libraries loaded through the table and not freed, by name.
  std::vector<std::string> loadedLibraries() const;
  void libraryLoaded(HMODULE module, const std::string& name) { libraries_[module] = name; }
  void libraryFreed(HMODULE module) { libraries_.erase(module); }

 private:
  struct WindowBook {
    std::string className;
    bool alive = true;
    bool firstOfClass = false;
  };

  FaultPlan plan_;
  bool recordCalls_ = true;
  bool fired_ = false;
  int counts_[kCallCount] = {};
  std::vector<TracedCall> calls_;
  std::vector<TracedMessageBox> boxes_;
  int cursorBalance_ = 0;
  bool cursorConfined_ = false;
  std::map<std::string, int> classes_;  // name -> registrations held
  std::map<HWND, WindowBook> windows_;
  std::map<HDC, HWND> deviceContexts_;
  std::map<HGLRC, HDC> contexts_;
  std::vector<ULONG_PTR> gdiplusTokens_;
  int rawInputRegistrations_ = 0;
  bool clipboardOpen_ = false;
  std::vector<HGLOBAL> memoryBlocks_;
  std::set<HBITMAP> bitmaps_;
  std::set<HICON> icons_;
  std::map<HMODULE, std::string> libraries_;
  std::map<std::uint32_t, HWND> rawInputTargets_;  // usage page << 16 | usage -> target
  struct Violation {
    std::string text;
    HWND window = nullptr;
  };
  std::vector<Violation> orderViolations_;
  PlatformCalls saved_;
  HHOOK destroyHook_ = nullptr;
};

// The trace whose wrappers are installed, or null.
PlatformCallTrace* activeCallTrace();

}  // namespace velmora
