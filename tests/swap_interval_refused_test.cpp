// GL3Application::setSwapInterval with a driver whose wglSwapIntervalEXT refuses, in a process of
// its own: the entry point the framework keeps is the scripted one from the first call on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GL3Application.h"
#include "platform/PlatformCalls.h"
#include "wgl/WGL_EXT_swap_control.h"

namespace velmora {
namespace {

BOOL driverAnswer = FALSE;
std::vector<int> intervalsAsked;

BOOL WINAPI scriptedSwapInterval(int interval) {
  intervalsAsked.push_back(interval);
  return driverAnswer;
}

PROC WINAPI handOutScriptedSwapInterval(LPCSTR name) {
  if (std::strcmp(name, "wglSwapIntervalEXT") == 0) {
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&scriptedSwapInterval));
  }
  return realPlatformCalls().wglGetProcAddress(name);
}

// The driver's answer, as the header promises: a refusal is false, through both entries.
TEST(SetSwapInterval, TheDriversRefusalIsFalse) {
  ScopedOverride lookup(sys().wglGetProcAddress, &handOutScriptedSwapInterval);
  GL3Application app;
  driverAnswer = FALSE;
  EXPECT_FALSE(app.setSwapInterval(1));
  EXPECT_EQ(FALSE, wglSwapIntervalEXT(0));
  driverAnswer = TRUE;
  EXPECT_TRUE(app.setSwapInterval(2));
  EXPECT_EQ(TRUE, wglSwapIntervalEXT(1));
  driverAnswer = FALSE;
  EXPECT_FALSE(app.setSwapInterval(0));
  EXPECT_EQ((std::vector<int>{1, 0, 2, 1, 0}), intervalsAsked);
}

}  // namespace
}  // namespace velmora
