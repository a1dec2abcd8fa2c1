// Records the run-time library's assertion reports instead of letting them end the test program.
#pragma once

#include <string>
#include <vector>

#include "platform/PlatformCalls.h"

namespace velmora {

struct AssertionReport {
  std::wstring expression;
  std::wstring file;
  unsigned line = 0;
};

// While it lives, sys()._wassert appends to reports() and returns, so the reporting code goes on.
class ScopedAssertionRecorder {
 public:
  ScopedAssertionRecorder();
  ~ScopedAssertionRecorder();
  ScopedAssertionRecorder(const ScopedAssertionRecorder&) = delete;
  ScopedAssertionRecorder& operator=(const ScopedAssertionRecorder&) = delete;

  const std::vector<AssertionReport>& reports() const;

 private:
  ScopedOverride<decltype(PlatformCalls::_wassert)> override_;
};

}  // namespace velmora
