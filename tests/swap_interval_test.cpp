// wglSwapIntervalEXT on a driver that offers it, in a process of its own: the cached entry point
// is still empty when the test begins.
#include <gtest/gtest.h>

#include "support/AssertionRecorder.h"
#include "support/ProcAddressProbe.h"
#include "support/TestGLWindow.h"
#include "wgl/DummyGLWindow.h"
#include "wgl/WGL_EXT_swap_control.h"

namespace velmora {
namespace {

TEST(SwapInterval, ResolvesOnTheFirstCallOnlyAndKeepsTheAddressForOtherContexts) {
  ScopedAssertionRecorder assertions;
  ScopedProcAddressProbe probe;
  {
    TestGLWindow main;
    ASSERT_TRUE(main.makeCurrent());
    EXPECT_EQ(TRUE, wglSwapIntervalEXT(1));
    EXPECT_EQ(1, probe.lookups("wglSwapIntervalEXT"));
    EXPECT_EQ(TRUE, wglSwapIntervalEXT(0));
    EXPECT_EQ(TRUE, wglSwapIntervalEXT(1));
    EXPECT_EQ(1, probe.lookups("wglSwapIntervalEXT"));
    ::wglMakeCurrent(nullptr, nullptr);
  }
  // The context it was found under is gone; the address is still used, not looked up again.
  DummyGLWindow other;
  ASSERT_TRUE(other.create());
  EXPECT_EQ(TRUE, wglSwapIntervalEXT(1));
  other.destroy();
  EXPECT_EQ(1, probe.lookups("wglSwapIntervalEXT"));
  EXPECT_TRUE(assertions.reports().empty());
}

}  // namespace
}  // namespace velmora
