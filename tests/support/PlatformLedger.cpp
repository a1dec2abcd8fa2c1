/*
 * Puts wrappers over entries of the platform-call table that count calls, can refuse one of them,
 * and otherwise forward to realPlatformCalls(). The wrappers are plain functions with no object to
 * work on, so the counts, the pending fault and the fired flag are file-level state that the
 * constructor resets. Ledgers must therefore not overlap: a second one would wipe the first one's
 * counts. Acquisitions are counted only after the real call succeeds, so a refused call does not
 * upset balanced().
 */
#include "support/PlatformLedger.h"

#include <cstring>

namespace velmora {

namespace {

LedgerCounts ledger;
LedgerFault pendingFault = LedgerFault::kNone;
bool fired = false;

// True, once, when the call of this kind is the one to fail.
bool failsNow(LedgerFault call) {
  if (pendingFault != call) {
    return false;
  }
  // Disarming before returning makes the fault a single shot: with kGetDC pending, the first getDC
  // returns null and the second reaches the real call.
  pendingFault = LedgerFault::kNone;
  fired = true;
  return true;
}

ATOM WINAPI registerClass(const WNDCLASSEXA* windowClass) {
  ++ledger.classRegistrations;
  if (failsNow(LedgerFault::kRegisterClass)) {
    return 0;
  }
  const ATOM atom = realPlatformCalls().RegisterClassExA(windowClass);
  // The comparison adds 1 or 0, so a failed registration leaves the count alone.
  ledger.classesRegistered += atom != 0;
  return atom;
}

BOOL WINAPI unregisterClass(LPCSTR className, HINSTANCE module) {
  const BOOL result = realPlatformCalls().UnregisterClassA(className, module);
  ledger.classesUnregistered += result != FALSE;
  return result;
}

HWND WINAPI createWindow(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                         int width, int height, HWND parent, HMENU menu, HINSTANCE module,
                         LPVOID parameter) {
  ++ledger.windowCreations;
  // A class can be passed as an atom, a 16-bit number in place of a pointer: 0xC001 >> 16 is 0.
  // Calling strcmp on that would read an invalid address.
  const bool isAtom = (reinterpret_cast<ULONG_PTR>(className) >> 16) == 0;
  if (!isAtom && std::strcmp(className, "DummyGLWindowClass") == 0) {
    ++ledger.dummyGLWindowCreations;
  }
  if (failsNow(LedgerFault::kCreateWindow)) {
    return nullptr;
  }
  HWND window = realPlatformCalls().CreateWindowExA(exStyle, className, title, style, x, y, width,
                                                    height, parent, menu, module, parameter);
  if (window != nullptr) {
    // Handles are kept, not just counted, because no wrapper here sees a window destroyed;
    // balanced() asks IsWindow about each one.
    ledger.windowsCreated.push_back(window);
  }
  return window;
}

HDC WINAPI getDC(HWND window) {
  if (failsNow(LedgerFault::kGetDC)) {
    return nullptr;
  }
  HDC deviceContext = realPlatformCalls().GetDC(window);
  ledger.deviceContextsTaken += deviceContext != nullptr;
  return deviceContext;
}

int WINAPI releaseDC(HWND window, HDC deviceContext) {
  const int result = realPlatformCalls().ReleaseDC(window, deviceContext);
  ledger.deviceContextsReleased += result == 1;
  return result;
}

int WINAPI choosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor) {
  // Copied before forwarding, so the descriptor must not be null, and it is recorded even if the
  // real call finds no format.
  ledger.descriptorsChosen.push_back(*descriptor);
  return realPlatformCalls().ChoosePixelFormat(deviceContext, descriptor);
}

BOOL WINAPI setPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
  if (failsNow(LedgerFault::kSetPixelFormat)) {
    return FALSE;
  }
  return realPlatformCalls().SetPixelFormat(deviceContext, format, descriptor);
}

HGLRC WINAPI createContext(HDC deviceContext) {
  if (failsNow(LedgerFault::kCreateContext)) {
    return nullptr;
  }
  HGLRC context = realPlatformCalls().wglCreateContext(deviceContext);
  ledger.contextsCreated += context != nullptr;
  return context;
}

BOOL WINAPI deleteContext(HGLRC context) {
  const BOOL result = realPlatformCalls().wglDeleteContext(context);
  ledger.contextsDeleted += result != FALSE;
  return result;
}

BOOL WINAPI makeCurrent(HDC deviceContext, HGLRC context) {
  // A null context only releases the current one. Testing it first keeps such a call from using up
  // the fault.
  if (context != nullptr && failsNow(LedgerFault::kMakeCurrent)) {
    return FALSE;
  }
  return realPlatformCalls().wglMakeCurrent(deviceContext, context);
}

BOOL WINAPI postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ledger.closeMessagesPosted += message == WM_CLOSE;
  return realPlatformCalls().PostMessageA(window, message, wParam, lParam);
}

BOOL WINAPI getMessage(LPMSG message, HWND window, UINT first, UINT last) {
  // Counted before the call, so the fetch that returns 0 for WM_QUIT is included.
  ++ledger.messagesFetched;
  return realPlatformCalls().GetMessageA(message, window, first, last);
}

}  // namespace

ScopedPlatformLedger::ScopedPlatformLedger(LedgerFault fault)
    : registerClass_(sys().RegisterClassExA, &registerClass),
      unregisterClass_(sys().UnregisterClassA, &unregisterClass),
      createWindow_(sys().CreateWindowExA, &createWindow),
      getDC_(sys().GetDC, &getDC),
      releaseDC_(sys().ReleaseDC, &releaseDC),
      choosePixelFormat_(sys().ChoosePixelFormat, &choosePixelFormat),
      setPixelFormat_(sys().SetPixelFormat, &setPixelFormat),
      createContext_(sys().wglCreateContext, &createContext),
      deleteContext_(sys().wglDeleteContext, &deleteContext),
      makeCurrent_(sys().wglMakeCurrent, &makeCurrent),
      postMessage_(sys().PostMessageA, &postMessage),
      getMessage_(sys().GetMessageA, &getMessage) {
  // Also empties the vectors, so windows from an earlier ledger cannot affect balanced().
  ledger = LedgerCounts();
  pendingFault = fault;
  fired = false;
}

// The body runs before the override members are destroyed, so no fault stays armed. The counts
// remain until the next ledger starts.
ScopedPlatformLedger::~ScopedPlatformLedger() { pendingFault = LedgerFault::kNone; }

const LedgerCounts& ScopedPlatformLedger::counts() const { return ledger; }

bool ScopedPlatformLedger::faultFired() const { return fired; }

bool ScopedPlatformLedger::balanced() const {
  for (HWND window : ledger.windowsCreated) {
    if (::IsWindow(window)) {
      return false;
    }
  }
  // Totals are compared, not handles: two device contexts taken and one released gives false.
  return ledger.classesRegistered == ledger.classesUnregistered &&
         ledger.deviceContextsTaken == ledger.deviceContextsReleased &&
         ledger.contextsCreated == ledger.contextsDeleted;
}

bool takeQuitMessage() {
  MSG message = {};
  // The WM_QUIT to WM_QUIT filter leaves other posted messages queued.
  return ::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

}  // namespace velmora
