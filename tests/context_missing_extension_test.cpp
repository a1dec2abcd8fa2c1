// A driver whose WGL extension list cannot be read, so it does not list context creation: the
// main context is refused with its own message. A program of its own, since the process keeps the
// first extension set it reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/PlatformCalls.h"
#include "support/AssertionRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/PlatformLedger.h"
#include "support/TestApplication.h"
#include "wgl/ExtensionRegistry.h"

namespace velmora {
namespace {

constexpr const char* kMissingText = "Required extension WGL_ARB_create_context is not supported.";

PROC WINAPI lookupWithoutExtensionString(LPCSTR name) {
  if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
    return nullptr;
  }
  return realPlatformCalls().wglGetProcAddress(name);
}

ScopedOverride<decltype(PlatformCalls::wglGetProcAddress)> programLookup(
    sys().wglGetProcAddress, &lookupWithoutExtensionString);

TEST(ContextMissingExtension, CreationStopsAfterThePixelFormatWithTheExtensionsText) {
  ScopedAssertionRecorder assertions;
  TestApplication app;
  ASSERT_TRUE(app.createMainWindow());
  std::string thrown;
  {
    ScopedPlatformLedger ledger;
    try {
      app.createGLContext();
    } catch (const std::runtime_error& error) {
      thrown = error.what();
    }
    // Only the DummyGLWindow's own legacy context: the ladder never started.
    EXPECT_EQ(1, ledger.counts().dummyGLWindowCreations);
    EXPECT_EQ(1, ledger.counts().contextsCreated);
  }
  EXPECT_EQ(kMissingText, thrown);
  EXPECT_NE(nullptr, app.deviceContext);
  EXPECT_EQ(nullptr, app.renderContext);
  EXPECT_EQ(0x10000, app.createdGLVersion);
  EXPECT_EQ(0x10000, app.requestedGLVersion);
  {
    // The set was filled from the GL names alone: answered without another DummyGLWindow.
    ScopedPlatformLedger ledger;
    EXPECT_FALSE(hasExtension("WGL_ARB_create_context"));
    EXPECT_EQ(0, ledger.counts().dummyGLWindowCreations);
  }
  app.destroyGLContext();
  EXPECT_EQ(nullptr, app.deviceContext);
  EXPECT_TRUE(assertions.reports().empty());
}

TEST(ContextMissingExtension, RunShowsTheTextAndEndsWithOne) {
  ScopedMessageBoxRecorder shown;
  TestApplication app;
  app.closeAfterUpdates = 1;
  bool deviceContextAtShutdown = false;
  app.atShutdown = [&](TestApplication& self) {
    deviceContextAtShutdown = self.deviceContext != nullptr;
  };
  EXPECT_EQ(1, app.run());
  ASSERT_EQ(1u, shown.calls().size());
  EXPECT_EQ(kMissingText, shown.calls()[0].text);
  EXPECT_EQ("GL3Application Unhandled Exception", shown.calls()[0].caption);
  EXPECT_EQ(std::vector<TestApplication::Hook>{TestApplication::Hook::kShutdown}, app.hooks);
  EXPECT_TRUE(deviceContextAtShutdown);
  EXPECT_EQ(nullptr, app.deviceContext);
}

}  // namespace
}  // namespace velmora
