// Counts what window, device-context and GL-context calls made and released through the table, and
// fails one chosen step once, for tests that check a sequence cleans up after itself.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/PlatformCalls.h"

namespace velmora {

// The call that fails, once, the first time it is made while the ledger lives.
enum class LedgerFault {
  kNone,
  kRegisterClass,   // RegisterClassExA returns 0, registering nothing
  kCreateWindow,    // CreateWindowExA returns null, creating nothing
  kGetDC,           // GetDC returns null
  kSetPixelFormat,  // SetPixelFormat returns FALSE, setting nothing
  kCreateContext,   // wglCreateContext returns null
  kMakeCurrent,     // wglMakeCurrent with a context returns FALSE, making nothing current
};

struct LedgerCounts {
  int classRegistrations = 0;  // attempts
  int classesRegistered = 0;   // successes
  int classesUnregistered = 0;
  int windowCreations = 0;         // attempts, with any class
  int dummyGLWindowCreations = 0;  // attempts with the class "DummyGLWindowClass"
  std::vector<HWND> windowsCreated;
  int deviceContextsTaken = 0;
  int deviceContextsReleased = 0;
  int contextsCreated = 0;
  int contextsDeleted = 0;
  int closeMessagesPosted = 0;
  int messagesFetched = 0;  // GetMessageA calls
  std::vector<PIXELFORMATDESCRIPTOR> descriptorsChosen;
};

// Installs counting overrides that forward to the real calls for its lifetime.
class ScopedPlatformLedger {
 public:
  explicit ScopedPlatformLedger(LedgerFault fault = LedgerFault::kNone);
  ~ScopedPlatformLedger();
  ScopedPlatformLedger(const ScopedPlatformLedger&) = delete;
  ScopedPlatformLedger& operator=(const ScopedPlatformLedger&) = delete;

  const LedgerCounts& counts() const;
  // Whether the fault was met.
  bool faultFired() const;
  // True when every registration, device context and context taken was given back and no window
  // created meanwhile exists any more.
  bool balanced() const;

 private:
  ScopedOverride<decltype(PlatformCalls::RegisterClassExA)> registerClass_;
  ScopedOverride<decltype(PlatformCalls::UnregisterClassA)> unregisterClass_;
  ScopedOverride<decltype(PlatformCalls::CreateWindowExA)> createWindow_;
  ScopedOverride<decltype(PlatformCalls::GetDC)> getDC_;
  ScopedOverride<decltype(PlatformCalls::ReleaseDC)> releaseDC_;
  ScopedOverride<decltype(PlatformCalls::ChoosePixelFormat)> choosePixelFormat_;
  ScopedOverride<decltype(PlatformCalls::SetPixelFormat)> setPixelFormat_;
  ScopedOverride<decltype(PlatformCalls::wglCreateContext)> createContext_;
  ScopedOverride<decltype(PlatformCalls::wglDeleteContext)> deleteContext_;
  ScopedOverride<decltype(PlatformCalls::wglMakeCurrent)> makeCurrent_;
  ScopedOverride<decltype(PlatformCalls::PostMessageA)> postMessage_;
  ScopedOverride<decltype(PlatformCalls::GetMessageA)> getMessage_;
};

// Removes a quit message waiting in the thread's queue; true if there was one.
bool takeQuitMessage();

}  // namespace velmora
