// The compatibility context where the driver makes no rung of the ladder: the plain context of
// wglCreateContext is kept when the minimum version allows it, and start-up fails otherwise, with
// the ladder's own message; the core request is unchanged. A program of its own, since the process
// keeps the entry point it resolves.
#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstring>
#include <string>

#include "platform/PlatformCalls.h"
#include "support/AssertionRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

int refusedRungs = 0;
// A driver that lists the extension but refuses every list, as one without the profile would.
HGLRC WINAPI refuseEveryList(HDC, HGLRC, const int*) {
  ++refusedRungs;
  return nullptr;
}

PROC WINAPI lookupWithRefusingCreation(LPCSTR name) {
  if (std::strcmp(name, "wglCreateContextAttribsARB") == 0) {
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&refuseEveryList));
  }
  return realPlatformCalls().wglGetProcAddress(name);
}

TEST(CompatibilityContext, NoRungKeepsThePlainContextWhenTheMinimumAllows) {
  const ScopedOverride<decltype(PlatformCalls::wglGetProcAddress)> lookup(
      sys().wglGetProcAddress, &lookupWithRefusingCreation);
  const struct {
    bool compatibility;
    std::int32_t minimum;
    bool runs;
  } cases[] = {
      {true, 0, true},
      {true, -1, true},
      {true, 1, false},
      // The core request is unchanged: no rung, no context.
      {false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "compatibility " << c.compatibility << ", minimum " << c.minimum);
    ScopedMessageBoxRecorder boxes;
    TestApplication app;
    app.compatibilityContext = c.compatibility;
    app.minimumGLVersion = c.minimum;
    app.closeAfterUpdates = 1;
    std::string version;
    GLenum error = 1;
    app.atInit = [&](TestApplication& a) {
      version = a.glVersionString();
      ::glMatrixMode(GL_MODELVIEW);
      ::glPushMatrix();
      ::glPopMatrix();
      error = ::glGetError();
    };
    refusedRungs = 0;
    const int result = app.run();
    EXPECT_EQ(7, refusedRungs);
    if (c.runs) {
      EXPECT_EQ(0, result);
      EXPECT_EQ(0x10000, app.createdGLVersion);
      EXPECT_NE(std::string::npos, version.find("Compatibility")) << version;
      EXPECT_EQ(0u, error);
      EXPECT_TRUE(boxes.calls().empty());
    } else {
      EXPECT_EQ(1, result);
      ASSERT_EQ(1u, boxes.calls().size());
      EXPECT_EQ("wglCreateContextAttribsARB() failed.", boxes.calls()[0].text);
    }
  }
}

}  // namespace
}  // namespace velmora
