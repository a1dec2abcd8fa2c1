// The wglChoosePixelFormatARB entry point, first on a driver that hides it and then on the real
// one, in a process of its own: the cached entry point is still empty when the test begins.
#include <gtest/gtest.h>

#include <string>

#include "support/AssertionRecorder.h"
#include "support/ProcAddressProbe.h"
#include "wgl/DummyGLWindow.h"
#include "wgl/WGL_ARB_multisample.h"

namespace velmora {
namespace {

// 24-bit colour, 8 alpha, 24 depth, 8 stencil, double-buffered, accelerated, multisampled.
struct MultisampleAttributes {
  explicit MultisampleAttributes(int samples) { list[17] = samples; }
  int list[20] = {0x2001, 1, 0x2003, 0x2027, 0x2014, 24, 0x201B, 8, 0x2022, 24,
                  0x2023, 8, 0x2011, 1,      0x2041, 1,  0x2042, 0, 0,      0};
};

TEST(ChoosePixelFormatEntry, ReportsAMissingFunctionAtEveryCallThenResolvesOnce) {
  ScopedAssertionRecorder assertions;
  ScopedProcAddressProbe probe("wglChoosePixelFormatARB");
  DummyGLWindow query;
  ASSERT_TRUE(query.create());

  const MultisampleAttributes four(4);
  int format = -7;
  UINT count = 77;
  for (int call = 0; call < 2; ++call) {
    EXPECT_EQ(FALSE,
              wglChoosePixelFormatARB(query.deviceContext, four.list, nullptr, 1, &format, &count));
  }
  // Nothing was called: the outputs are as they were.
  EXPECT_EQ(-7, format);
  EXPECT_EQ(77u, count);
  EXPECT_EQ(2, probe.lookups("wglChoosePixelFormatARB"));
  ASSERT_EQ(2u, assertions.reports().size());
  for (const AssertionReport& report : assertions.reports()) {
    EXPECT_EQ(L"pfnChoosePixelFormatARB != 0", report.expression);
    EXPECT_NE(std::wstring::npos, report.file.find(L"WGL_ARB_multisample")) << report.file.c_str();
  }

  probe.hide(nullptr);
  EXPECT_EQ(TRUE,
            wglChoosePixelFormatARB(query.deviceContext, four.list, nullptr, 1, &format, &count));
  EXPECT_GE(count, 1u);
  EXPECT_GT(format, 0);
  // Mesa offers no 16-sample format: the driver's FALSE comes back unchanged.
  const MultisampleAttributes sixteen(16);
  EXPECT_EQ(FALSE, wglChoosePixelFormatARB(query.deviceContext, sixteen.list, nullptr, 1, &format,
                                           &count));
  EXPECT_EQ(3, probe.lookups("wglChoosePixelFormatARB"));
  EXPECT_EQ(2u, assertions.reports().size());
  query.destroy();
}

}  // namespace
}  // namespace velmora
