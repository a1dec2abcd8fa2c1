// An exception cannot unwind through the platform's frames (a 32-bit MinGW-w64 build ends in
// std::terminate), so window procedures catch everything, hold it here and return a neutral result;
// the framework rethrows it as soon as the platform call that ran the procedure returns.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace velmora {

// Keeps the first exception caught until it is rethrown; later ones are dropped.
void holdWindowProcException(std::exception_ptr exception) noexcept;

// Rethrows the held exception, if any, and forgets it.
void rethrowWindowProcException();

// Forgets the held exception, if any, without throwing it.
void dropWindowProcException() noexcept;

// Makes a platform call that can run a window procedure (it sends, dispatches or pumps messages),
// then rethrows what the procedure held; otherwise returns the call's result. Every such call goes
// through here, so none can leave a held exception waiting:
//   callRunningWindowProc(sys().ShowWindow, window, SW_SHOWDEFAULT);
// Any callable serves: a lambda that stores the call's result keeps it even when the rethrow
// follows.
template <typename Function, typename... Arguments>
decltype(auto) callRunningWindowProc(Function function, Arguments&&... arguments) {
  using Result = decltype(function(std::forward<Arguments>(arguments)...));
  if constexpr (std::is_void_v<Result>) {
    function(std::forward<Arguments>(arguments)...);
    rethrowWindowProcException();
  } else {
    Result result = function(std::forward<Arguments>(arguments)...);
    rethrowWindowProcException();
    return result;
  }
}

}  // namespace velmora
