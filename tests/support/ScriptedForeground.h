// A platform that now and then names no foreground window, as while a switch is under way: from
// beginStretch() until the frame loop's next wait with a limit, GetForegroundWindow answers null.
// Both rows are replaced for the life of the object; every other answer is the real one. One at a
// time.
//
//   ScriptedForeground foreground;
//   foreground.beginStretch();   // the loop asks, finds no answer and waits with a limit
#pragma once

#include <windows.h>

#include "platform/PlatformCalls.h"

namespace velmora {

class ScriptedForeground {
 public:
  ScriptedForeground();
  ScriptedForeground(const ScriptedForeground&) = delete;
  ScriptedForeground& operator=(const ScriptedForeground&) = delete;

  static void beginStretch();
  static void endStretch();
  static bool inStretch();
  // The foreground window as the framework is told it.
  static HWND foregroundAsTold();
  // Stretches that a wait with a limit ended, since the object was made.
  static int stretchesEndedByAWait();

 private:
  ScopedOverride<decltype(PlatformCalls::GetForegroundWindow)> foreground_;
  ScopedOverride<decltype(PlatformCalls::MsgWaitForMultipleObjectsEx)> wait_;
};

}  // namespace velmora
