// The wglCreateContextAttribsARB entry point, first on a driver that hides it and then on the real
// one, in a process of its own: the cached entry point is still empty when the test begins.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/AssertionRecorder.h"
#include "support/ProcAddressProbe.h"
#include "support/TestGLWindow.h"
#include "wgl/WGL_ARB_create_context.h"

namespace velmora {
namespace {

// 3.3, forward-compatible, core profile.
const int kCore33[] = {0x2091, 3, 0x2092, 3, 0x2094, 0x2, 0x9126, 0x1, 0};
// A version no driver makes.
const int kVersion99[] = {0x2091, 9, 0x2092, 9, 0};

TEST(CreateContextEntry, ReportsAMissingFunctionAtEveryCallThenResolvesOnce) {
  ScopedAssertionRecorder assertions;
  ScopedProcAddressProbe probe("wglCreateContextAttribsARB");
  TestGLWindow main;
  ASSERT_TRUE(main.makeCurrent());

  EXPECT_EQ(nullptr, callCreateContextAttribsARB(main.deviceContext, nullptr, kCore33));
  EXPECT_EQ(nullptr, callCreateContextAttribsARB(main.deviceContext, nullptr, kCore33));
  EXPECT_EQ(2, probe.lookups("wglCreateContextAttribsARB"));
  ASSERT_EQ(2u, assertions.reports().size());
  for (const AssertionReport& report : assertions.reports()) {
    EXPECT_EQ(L"pfnCreateContextAttribsARB != 0", report.expression);
    EXPECT_NE(std::wstring::npos, report.file.find(L"WGL_ARB_create_context"))
        << report.file.c_str();
  }

  probe.hide(nullptr);
  HGLRC core = callCreateContextAttribsARB(main.deviceContext, nullptr, kCore33);
  ASSERT_NE(nullptr, core);
  EXPECT_EQ(main.context, ::wglGetCurrentContext()) << "the new context must not be made current";
  EXPECT_EQ(nullptr, callCreateContextAttribsARB(main.deviceContext, nullptr, kVersion99));
  EXPECT_EQ(3, probe.lookups("wglCreateContextAttribsARB"));
  EXPECT_EQ(2u, assertions.reports().size());

  ASSERT_TRUE(::wglMakeCurrent(main.deviceContext, core));
  const char* version = reinterpret_cast<const char*>(::glGetString(GL_VERSION));
  ASSERT_NE(nullptr, version);
  EXPECT_NE(nullptr, std::strstr(version, "Core Profile")) << version;
  ::wglMakeCurrent(nullptr, nullptr);
  ::wglDeleteContext(core);
}

}  // namespace
}  // namespace velmora
