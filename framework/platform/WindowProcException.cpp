/*
 * Keeps one exception in a function-local static that the three functions share, from the window
 * procedure that caught it until it is rethrown or dropped.
 */
#include "platform/WindowProcException.h"

namespace velmora {

namespace {

std::exception_ptr& heldException() {
  static std::exception_ptr held;
  return held;
}

}  // namespace

void holdWindowProcException(std::exception_ptr exception) noexcept {
  if (!heldException()) {
    heldException() = exception;
  }
}

void rethrowWindowProcException() {
  if (std::exception_ptr exception = heldException()) {
    // Cleared before the throw, since nothing after it runs; the local copy keeps the exception
    // alive.
    heldException() = nullptr;
    std::rethrow_exception(exception);
  }
}

void dropWindowProcException() noexcept { heldException() = nullptr; }

}  // namespace velmora
