/*
 * Replaces two platform calls so that a test can have the foreground window go missing for a
 * while. One atomic flag joins them: while it is set the foreground query answers null, and the
 * next wait made through the table clears it, counts the stretch and then waits for real.
 */
#include "support/ScriptedForeground.h"

#include <atomic>

namespace velmora {

namespace {

// Atomic: a test may read it from a thread of its own.
std::atomic<bool> foregroundUnknown{false};
std::atomic<int> stretchesEnded{0};

HWND WINAPI scriptedGetForegroundWindow() {
  return foregroundUnknown ? nullptr : realPlatformCalls().GetForegroundWindow();
}

DWORD WINAPI stretchEndingWait(DWORD count, const HANDLE* handles, DWORD milliseconds,
                               DWORD wakeMask, DWORD flags) {
  // The exchange reads and clears the flag in one step, so overlapping waits cannot count the same
  // stretch twice.
  if (foregroundUnknown.exchange(false)) {
    ++stretchesEnded;
  }
  return realPlatformCalls().MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask,
                                                         flags);
}

}  // namespace

ScriptedForeground::ScriptedForeground()
    : foreground_(sys().GetForegroundWindow, &scriptedGetForegroundWindow),
      wait_(sys().MsgWaitForMultipleObjectsEx, &stretchEndingWait) {
  foregroundUnknown = false;
  stretchesEnded = 0;
}

void ScriptedForeground::beginStretch() { foregroundUnknown = true; }

void ScriptedForeground::endStretch() { foregroundUnknown = false; }

bool ScriptedForeground::inStretch() { return foregroundUnknown; }

int ScriptedForeground::stretchesEndedByAWait() { return stretchesEnded; }

HWND ScriptedForeground::foregroundAsTold() {
  return foregroundUnknown ? nullptr : ::GetForegroundWindow();
}

}  // namespace velmora
