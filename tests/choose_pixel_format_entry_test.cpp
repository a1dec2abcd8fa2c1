// The wglChoosePixelFormatARB entry point, first on a driver that hides it and then on the real
// one, in a process of its own: the cached entry point is still empty when the test begins.
#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformCalls.h"
#include "support/AssertionRecorder.h"
#include "support/DriverOffer.h"
#include "support/ProcAddressProbe.h"
#include "wgl/DummyGLWindow.h"
#include "wgl/ProcAddress.h"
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
  // Resolved now, the entry point passes the driver's own answer on, whatever it is: each list
  // asked of the real entry point directly first. Debian 12's Mesa finds a format for 4 samples
  // and returns FALSE for 16; Debian 13's Wine returns TRUE with no format for both.
  const auto real = procAddressAs<PFNWGLCHOOSEPIXELFORMATARBPROC>(
      realPlatformCalls().wglGetProcAddress("wglChoosePixelFormatARB"));
  ASSERT_NE(nullptr, real);
  for (const int samples : {4, 16}) {
    SCOPED_TRACE(samples);
    const MultisampleAttributes list(samples);
    int driverFormat = -7;
    UINT driverCount = 77;
    const BOOL driverResult =
        real(query.deviceContext, list.list, nullptr, 1, &driverFormat, &driverCount);
    format = -7;
    count = 77;
    EXPECT_EQ(driverResult,
              wglChoosePixelFormatARB(query.deviceContext, list.list, nullptr, 1, &format, &count));
    EXPECT_EQ(driverFormat, format);
    EXPECT_EQ(driverCount, count);
    printBranch("ChoosePixelFormatEntry",
                std::to_string(samples) + " samples: the driver's " +
                    (driverResult == FALSE ? std::string("FALSE")
                     : driverCount == 0    ? std::string("TRUE with no format")
                                           : "format " + std::to_string(driverFormat)) +
                    " passed on");
  }
  // The test's own lookup of the real entry point goes past the probe.
  EXPECT_EQ(3, probe.lookups("wglChoosePixelFormatARB"));
  EXPECT_EQ(2u, assertions.reports().size());
  query.destroy();
}

}  // namespace
}  // namespace velmora
