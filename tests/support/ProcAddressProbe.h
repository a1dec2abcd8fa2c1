// Counts wglGetProcAddress lookups by name and can hide one name, as a driver without that
// function would; every other lookup reaches the real driver.
#pragma once

#include <string>

#include "platform/PlatformCalls.h"

namespace velmora {

class ScopedProcAddressProbe {
 public:
  explicit ScopedProcAddressProbe(const char* hiddenName = nullptr);
  ~ScopedProcAddressProbe();
  ScopedProcAddressProbe(const ScopedProcAddressProbe&) = delete;
  ScopedProcAddressProbe& operator=(const ScopedProcAddressProbe&) = delete;

  // How often this name was looked up while the probe lived.
  int lookups(const std::string& name) const;
  // Hides this name from now on; null hides nothing.
  void hide(const char* name);

 private:
  ScopedOverride<decltype(PlatformCalls::wglGetProcAddress)> override_;
};

}  // namespace velmora
