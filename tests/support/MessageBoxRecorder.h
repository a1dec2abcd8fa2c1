// Records MessageBoxA calls instead of showing a modal box that would block the test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/PlatformCalls.h"

namespace velmora {

struct MessageBoxCall {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = 0;
};

// While it lives, sys().MessageBoxA appends to calls() and returns IDOK. One at a time.
class ScopedMessageBoxRecorder {
 public:
  ScopedMessageBoxRecorder();
  ~ScopedMessageBoxRecorder();
  ScopedMessageBoxRecorder(const ScopedMessageBoxRecorder&) = delete;
  ScopedMessageBoxRecorder& operator=(const ScopedMessageBoxRecorder&) = delete;

  const std::vector<MessageBoxCall>& calls() const;

 private:
  ScopedOverride<decltype(PlatformCalls::MessageBoxA)> override_;
};

}  // namespace velmora
