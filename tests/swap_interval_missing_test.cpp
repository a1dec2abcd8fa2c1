// wglSwapIntervalEXT on a driver that does not offer it, in a process of its own: the cached entry
// point is still empty when the test begins.
#include <gtest/gtest.h>

#include <string>

#include "support/AssertionRecorder.h"
#include "support/ProcAddressProbe.h"
#include "support/TestGLWindow.h"
#include "wgl/WGL_EXT_swap_control.h"

namespace velmora {
namespace {

TEST(SwapInterval, AMissingFunctionIsReportedAtEveryCallAndNotCalled) {
  ScopedAssertionRecorder assertions;
  ScopedProcAddressProbe probe("wglSwapIntervalEXT");
  TestGLWindow main;
  ASSERT_TRUE(main.makeCurrent());

  EXPECT_EQ(FALSE, wglSwapIntervalEXT(1));
  EXPECT_EQ(FALSE, wglSwapIntervalEXT(1));
  EXPECT_EQ(2, probe.lookups("wglSwapIntervalEXT"));
  ASSERT_EQ(2u, assertions.reports().size());
  for (const AssertionReport& report : assertions.reports()) {
    EXPECT_EQ(L"pfnSwapIntervalEXT != 0", report.expression);
    EXPECT_NE(std::wstring::npos, report.file.find(L"WGL_EXT_swap_control")) << report.file.c_str();
    EXPECT_GT(report.line, 0u);
  }

  // A failed lookup is not remembered: once the driver offers it, it is found and called.
  probe.hide(nullptr);
  EXPECT_EQ(TRUE, wglSwapIntervalEXT(1));
  EXPECT_EQ(TRUE, wglSwapIntervalEXT(0));
  EXPECT_EQ(3, probe.lookups("wglSwapIntervalEXT"));
  EXPECT_EQ(2u, assertions.reports().size());
  ::wglMakeCurrent(nullptr, nullptr);
}

}  // namespace
}  // namespace velmora
