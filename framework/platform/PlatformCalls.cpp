#include "platform/PlatformCalls.h"

#include <new>

namespace velmora {

namespace {

// Built in place and never destroyed: static objects torn down at exit (the mouse shows the cursor
// again) still call through the table after every other static is gone.
template <typename T>
T& immortal() {
  alignas(T) static unsigned char storage[sizeof(T)];
  static T* object = new (storage) T();
  return *object;
}

}  // namespace

PlatformCalls& sys() {
  static PlatformCalls& table = immortal<PlatformCalls>();
  return table;
}

const PlatformCalls& realPlatformCalls() {
  static const PlatformCalls table;
  return table;
}

}  // namespace velmora
