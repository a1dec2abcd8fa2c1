// GL3Application::setSwapInterval on a driver that hands out no wglSwapIntervalEXT, in a process of
// its own: the cached entry point is still empty when the test begins.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "GL3Application.h"
#include "support/AssertionRecorder.h"
#include "support/ProcAddressProbe.h"
#include "support/TestGLWindow.h"
#include "wgl/WGL_EXT_swap_control.h"

namespace velmora {
namespace {

// What a driver answers for the swap-interval function; every other name reaches the driver.
std::intptr_t swapIntervalAddress = 0;

PROC WINAPI scriptedLookup(LPCSTR name) {
  if (std::strcmp(name, "wglSwapIntervalEXT") == 0) {
    return reinterpret_cast<PROC>(swapIntervalAddress);
  }
  return realPlatformCalls().wglGetProcAddress(name);
}

TEST(SetSwapInterval, FalseWithoutAReportUntilTheDriverOffersTheFunction) {
  ScopedAssertionRecorder assertions;
  TestGLWindow main;
  ASSERT_TRUE(main.makeCurrent());
  GL3Application app;

  // Null and the failure values some drivers give instead: nothing is called (a call through any
  // of them would crash) and nothing is kept.
  for (const std::intptr_t failure : {0, 1, 2, 3, -1}) {
    swapIntervalAddress = failure;
    ScopedOverride lookup(sys().wglGetProcAddress, &scriptedLookup);
    EXPECT_FALSE(app.setSwapInterval(1)) << failure;
  }
  {
    ScopedProcAddressProbe probe("wglSwapIntervalEXT");
    EXPECT_FALSE(app.setSwapInterval(1));
    EXPECT_FALSE(app.setSwapInterval(0));
    EXPECT_EQ(2, probe.lookups("wglSwapIntervalEXT"));  // asked again every time
    EXPECT_TRUE(assertions.reports().empty());

    // Once offered it is found, kept, and serves wglSwapIntervalEXT too.
    probe.hide(nullptr);
    EXPECT_TRUE(app.setSwapInterval(1));
    EXPECT_TRUE(app.setSwapInterval(0));
    EXPECT_EQ(TRUE, wglSwapIntervalEXT(1));
    EXPECT_EQ(3, probe.lookups("wglSwapIntervalEXT"));
  }
  EXPECT_TRUE(assertions.reports().empty());
  ::wglMakeCurrent(nullptr, nullptr);
}

}  // namespace
}  // namespace velmora
