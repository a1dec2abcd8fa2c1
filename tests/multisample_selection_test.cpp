// The multisample selection against the real driver, and its use by context creation. What the
// selection must find follows from the driver's own answers to the same lists, asked first with raw
// WGL: Debian 12's Mesa offers plain multisampling up to 4 samples, Debian 13's Wine none (TRUE
// with no format for every count), and neither offers coverage sampling. Each test prints the
// branch it took.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/PlatformCalls.h"
#include "support/AssertionRecorder.h"
#include "support/DriverOffer.h"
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

// The driver's answer for a sample count of the best-mode search (16, 8, 4, 2, 1).
const OfferedFormat& answerFor(int samples) {
  const DriverOffer& offer = driverOffer();
  for (std::size_t i = 0; i < offer.sampleCounts.size(); ++i) {
    if (offer.sampleCounts[i] == samples) {
      return offer.multisampled[i];
    }
  }
  static const OfferedFormat none;
  return none;
}

// An attempt succeeds when the driver returns TRUE with at least one format.
bool found(const OfferedFormat& answer) { return answer.result && answer.count >= 1; }

// What the best-mode search must give on this driver: the first count found, or 0.
struct BestMode {
  int samples = 0;
  int format = 0;
};

BestMode bestMode() {
  for (const int samples : driverOffer().sampleCounts) {
    if (found(answerFor(samples))) {
      return {samples, answerFor(samples).format};
    }
  }
  return {};
}

// The description after a best-mode search that followed `before`: the mode found; with none, the
// last attempt's FALSE empties it and its TRUE with no format leaves it.
std::string bestDescription(const std::string& before) {
  const BestMode best = bestMode();
  if (best.samples != 0) {
    return std::to_string(best.samples) + "x MSAA";
  }
  return answerFor(1).result ? before : "";
}

class MultisampleSelection : public testing::Test {
 protected:
  void SetUp() override {
    setFormats.clear();
    const BestMode best = bestMode();
    printBranch(testing::UnitTest::GetInstance()->current_test_info()->name(),
                best.samples != 0
                    ? "the driver offers multisampled formats, best " +
                          std::to_string(best.samples) + " samples (format " +
                          std::to_string(best.format) + ")"
                    : std::string("the driver offers no multisampled format: format 0, the "
                                  "description as the last answer leaves it, the plain fallback"));
  }
  void TearDown() override { EXPECT_TRUE(assertions.reports().empty()); }

  // Leaves a description of a mode the driver offers ("2x MSAA" on Debian 12's Mesa), so a later
  // step can show whether it changed it; with no mode offered, the description stays empty.
  void describeAnOfferedMode() {
    const BestMode best = bestMode();
    const int samples = found(answerFor(2)) ? 2 : best.samples;
    if (samples == 0) {
      primed = "";
      return;
    }
    int format = 0;
    chooseMultisampleFormat(samples, &format);
    ASSERT_NE(0, format);
    primed = std::to_string(samples) + "x MSAA";
    ASSERT_EQ(primed, chosenMultisampleDescription());
  }

  ScopedAssertionRecorder assertions;
  std::string primed;
};

TEST_F(MultisampleSelection, BestModeOnItsOwnHiddenWindow) {
  int format = -1;
  {
    ScopedPlatformLedger ledger;
    chooseBestMultisampleFormat(&format);
    EXPECT_EQ(1, ledger.counts().dummyGLWindowCreations);
    EXPECT_TRUE(ledger.balanced());
  }
  const BestMode best = bestMode();
  EXPECT_EQ(best.format, format);
  // Nothing was described before in this process.
  EXPECT_EQ(bestDescription(""), chosenMultisampleDescription());
  EXPECT_EQ(nullptr, sys().wglGetCurrentContext());

  // The same answer on every selection: nothing of the last one is kept but the description.
  int again = -1;
  chooseBestMultisampleFormat(&again);
  EXPECT_EQ(format, again);
}

TEST_F(MultisampleSelection, RequestedCounts) {
  // One attempt each: the driver's format and "Nx MSAA", or 0 and an empty description however the
  // attempt failed.
  for (const int samples : {4, 2, 1, 8, 16}) {
    SCOPED_TRACE(samples);
    describeAnOfferedMode();
    int format = -1;
    chooseMultisampleFormat(samples, &format);
    const OfferedFormat& answer = answerFor(samples);
    EXPECT_EQ(found(answer) ? answer.format : 0, format);
    EXPECT_EQ(found(answer) ? std::to_string(samples) + "x MSAA" : "",
              chosenMultisampleDescription());
  }
}

TEST_F(MultisampleSelection, CallersContextIsCurrentAgainAfterwards) {
  TestGLWindow caller;
  ASSERT_TRUE(caller.makeCurrent());
  int format = -1;
  chooseBestMultisampleFormat(&format);
  EXPECT_EQ(bestMode().format, format);
  EXPECT_EQ(caller.context, sys().wglGetCurrentContext());
  EXPECT_EQ(caller.deviceContext, sys().wglGetCurrentDC());
}

TEST_F(MultisampleSelection, HiddenWindowThatFailsSkipsTheSearchAndIsStillDestroyed) {
  const LedgerFault faults[] = {LedgerFault::kRegisterClass, LedgerFault::kCreateWindow,
                                LedgerFault::kSetPixelFormat, LedgerFault::kCreateContext,
                                LedgerFault::kMakeCurrent};
  for (LedgerFault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    describeAnOfferedMode();
    int format = -1;
    {
      ScopedPlatformLedger ledger(fault);
      chooseBestMultisampleFormat(&format);
      EXPECT_TRUE(ledger.faultFired());
      EXPECT_TRUE(ledger.balanced());
    }
    takeQuitMessage();
    EXPECT_EQ(0, format);
    EXPECT_EQ(primed, chosenMultisampleDescription());
    EXPECT_EQ(nullptr, sys().wglGetCurrentContext());
    // Nothing is left registered: the next selection works, and reaches the driver.
    ScopedPlatformLedger ledger;
    chooseBestMultisampleFormat(&format);
    EXPECT_EQ(bestMode().format, format);
    EXPECT_EQ(1, ledger.counts().dummyGLWindowCreations);
  }
}

TEST_F(MultisampleSelection, ContextCreationSetsTheSelectedFormat) {
  const int best = bestMode().format;
  const int four = found(answerFor(4)) ? answerFor(4).format : 0;
  // The selections alone first; the last leaves the description the first case starts from.
  int selected = -1;
  chooseBestMultisampleFormat(&selected);
  EXPECT_EQ(best, selected);
  chooseMultisampleFormat(4, &selected);
  EXPECT_EQ(four, selected);
  const std::string before = chosenMultisampleDescription();

  struct Case {
    int request;
    int expectedFormat;  // 0: the one ChoosePixelFormat gives for the descriptor
    const char* description;
  };
  const std::string bestName = bestDescription(before);
  const Case cases[] = {
      {-1, best, bestName.c_str()}, {4, four, four != 0 ? "4x MSAA" : ""}, {16, 0, ""}};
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
      if (best != 0) {
        EXPECT_NE(best, mainFormat);
      }
    }
    EXPECT_STREQ(c.description, chosenMultisampleDescription());
    EXPECT_NE(nullptr, app.renderContext);
    EXPECT_EQ(app.renderContext, sys().wglGetCurrentContext());
    app.destroyGLContext();
  }
}

}  // namespace
}  // namespace velmora
