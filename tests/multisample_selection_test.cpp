// The multisample selection against real Mesa, which offers plain multisampling up to 4 samples and
// no coverage sampling, and its use by context creation.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/PlatformCalls.h"
#include "support/AssertionRecorder.h"
#include "support/PlatformLedger.h"
#include "support/TestApplication.h"
#include "support/TestGLWindow.h"
#include "wgl/WGL_ARB_multisample.h"

namespace velmora {
namespace {

struct FormatSet {
  HDC deviceContext;
  int format;
};
std::vector<FormatSet> setFormats;
BOOL WINAPI recordedSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
  setFormats.push_back({dc, format});
  return realPlatformCalls().SetPixelFormat(dc, format, descriptor);
}

class MultisampleSelection : public testing::Test {
 protected:
  void SetUp() override { setFormats.clear(); }
  void TearDown() override { EXPECT_TRUE(assertions.reports().empty()); }

  // Leaves "2x MSAA" in the description, so a later step can show whether it changed it.
  void describeTwoSamples() {
    int format = 0;
    chooseMultisampleFormat(2, &format);
    ASSERT_NE(0, format);
    ASSERT_STREQ("2x MSAA", chosenMultisampleDescription());
  }

  ScopedAssertionRecorder assertions;
};

TEST_F(MultisampleSelection, BestModeIsFourSamplesOnItsOwnHiddenWindow) {
  int format = -1;
  {
    ScopedPlatformLedger ledger;
    chooseBestMultisampleFormat(&format);
    EXPECT_EQ(1, ledger.counts().dummyGLWindowCreations);
    EXPECT_TRUE(ledger.balanced());
  }
  EXPECT_GT(format, 0);
  EXPECT_STREQ("4x MSAA", chosenMultisampleDescription());
  EXPECT_EQ(nullptr, sys().wglGetCurrentContext());

  // The same answer on every selection: nothing of the last one is kept but the description.
  int again = 0;
  chooseBestMultisampleFormat(&again);
  EXPECT_EQ(format, again);
}

TEST_F(MultisampleSelection, RequestedCounts) {
  struct Case {
    int samples;
    bool found;
    const char* description;
  };
  const Case cases[] = {
      {4, true, "4x MSAA"}, {2, true, "2x MSAA"},
      {1, true, "1x MSAA"}, {8, false, ""},  // the driver's call returns FALSE
      {16, false, ""},
  };
  for (const Case& c : cases) {
    describeTwoSamples();
    int format = -1;
    chooseMultisampleFormat(c.samples, &format);
    EXPECT_EQ(c.found, format != 0) << c.samples;
    EXPECT_STREQ(c.description, chosenMultisampleDescription()) << c.samples;
  }
}

TEST_F(MultisampleSelection, CallersContextIsCurrentAgainAfterwards) {
  TestGLWindow caller;
  ASSERT_TRUE(caller.makeCurrent());
  int format = 0;
  chooseBestMultisampleFormat(&format);
  EXPECT_NE(0, format);
  EXPECT_EQ(caller.context, sys().wglGetCurrentContext());
  EXPECT_EQ(caller.deviceContext, sys().wglGetCurrentDC());
}

TEST_F(MultisampleSelection, HiddenWindowThatFailsSkipsTheSearchAndIsStillDestroyed) {
  const LedgerFault faults[] = {LedgerFault::kRegisterClass, LedgerFault::kCreateWindow,
                                LedgerFault::kSetPixelFormat, LedgerFault::kCreateContext,
                                LedgerFault::kMakeCurrent};
  for (LedgerFault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    describeTwoSamples();
    int format = -1;
    {
      ScopedPlatformLedger ledger(fault);
      chooseBestMultisampleFormat(&format);
      EXPECT_TRUE(ledger.faultFired());
      EXPECT_TRUE(ledger.balanced());
    }
    takeQuitMessage();
    EXPECT_EQ(0, format);
    EXPECT_STREQ("2x MSAA", chosenMultisampleDescription());
    EXPECT_EQ(nullptr, sys().wglGetCurrentContext());
    // Nothing is left registered: the next selection works.
    chooseBestMultisampleFormat(&format);
    EXPECT_NE(0, format);
  }
}

TEST_F(MultisampleSelection, ContextCreationSetsTheSelectedFormat) {
  int best = 0;
  chooseBestMultisampleFormat(&best);
  int four = 0;
  chooseMultisampleFormat(4, &four);
  ASSERT_NE(0, best);

  struct Case {
    int request;
    int expectedFormat;  // 0: the one ChoosePixelFormat gives for the descriptor
    const char* description;
  };
  const Case cases[] = {{-1, best, "4x MSAA"}, {4, four, "4x MSAA"}, {16, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    TestApplication app;
    ASSERT_TRUE(app.createMainWindow());
    app.multisampleRequest = c.request;
    setFormats.clear();
    {
      ScopedPlatformLedger ledger;  // records what ChoosePixelFormat was asked
      ScopedOverride set(sys().SetPixelFormat, &recordedSetPixelFormat);
      app.createGLContext();
      // A multisample request does not reach the main window's ChoosePixelFormat when it finds a
      // format; the DummyGLWindows ask it for their own descriptor (no double buffer, 0x24).
      int mainWindowChoices = 0;
      for (const PIXELFORMATDESCRIPTOR& d : ledger.counts().descriptorsChosen) {
        mainWindowChoices += (d.dwFlags & PFD_DOUBLEBUFFER) != 0;
      }
      EXPECT_EQ(c.expectedFormat == 0 ? 1 : 0, mainWindowChoices);
    }
    // The DummyGLWindows set formats of their own on their own device contexts.
    std::vector<int> mainFormats;
    for (const FormatSet& set : setFormats) {
      if (set.deviceContext == app.deviceContext) {
        mainFormats.push_back(set.format);
      }
    }
    ASSERT_EQ(1u, mainFormats.size());
    const int mainFormat = mainFormats[0];
    if (c.expectedFormat != 0) {
      EXPECT_EQ(c.expectedFormat, mainFormat);
    } else {
      EXPECT_NE(0, mainFormat);
      EXPECT_NE(best, mainFormat);
    }
    EXPECT_STREQ(c.description, chosenMultisampleDescription());
    EXPECT_NE(nullptr, app.renderContext);
    EXPECT_EQ(app.renderContext, sys().wglGetCurrentContext());
    app.destroyGLContext();
  }
}

}  // namespace
}  // namespace velmora
