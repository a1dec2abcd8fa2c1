/*
 * Drains the thread's queue at least once, even for 0 ms; the unsigned tick difference survives
 * the counter's wrap.
 */
#include "support/MessagePump.h"

namespace velmora {

void pumpFor(DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  do {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
    ::Sleep(5);
  } while (::GetTickCount() - start < milliseconds);
}

}  // namespace velmora
