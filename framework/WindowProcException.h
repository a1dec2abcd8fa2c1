// An exception cannot unwind through the platform's frames (a 32-bit MinGW-w64 build ends in
// std::terminate), so window procedures catch everything, hold it here and return a neutral result;
// the framework rethrows it as soon as the platform call that ran the procedure returns.
#pragma once

#include <exception>

namespace velmora {

// Keeps the first exception caught until it is rethrown; later ones are dropped.
void holdWindowProcException(std::exception_ptr exception) noexcept;

// Rethrows the held exception, if any, and forgets it.
void rethrowWindowProcException();

// Forgets the held exception, if any, without throwing it.
void dropWindowProcException() noexcept;

}  // namespace velmora
