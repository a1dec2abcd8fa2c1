// Depth, stencil and sRGB requests, robust and no-error contexts and the debug hook, against Mesa's
// formats and contexts. Where the result depends on what the driver offers (sRGB, multisampled
// and 32-bit depth formats), the offer is asked of the real driver first and the test checks what
// the framework makes of it, printing the branch it took. What the framework reports
// (createdPixelFormat) is checked against what the context itself reads back. The WGL extension
// string and the context-creation entry point are handed out wrapped from the program's start, so a
// driver without sRGB or with robustness can be played and the lists asked for are seen.
#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "GL3Application.h"
#include "gl/GLProcAddress.h"
#include "platform/PlatformCalls.h"
#include "support/AttribPairs.h"
#include "support/DriverOffer.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestApplication.h"
#include "wgl/ProcAddress.h"

namespace velmora {
namespace {

using GetExtensionsString = const char*(WINAPI*)(HDC);
using CreateContextAttribs = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using ChoosePixelFormatARB = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);

// The driver as played: the real one, with robustness listed and, when asked, sRGB unlisted.
struct DriverScript {
  bool hideSRGB = false;
  std::string text;                       // the edited WGL extension string last handed out
  std::vector<AttribPairs> contextLists;  // every list wglCreateContextAttribsARB was given
  std::vector<AttribPairs> formatLists;   // every list wglChoosePixelFormatARB was given
  bool refuseAttribQuery = false;         // wglGetPixelFormatAttribivARB returns FALSE
  bool noDebugCallback = false;           // the driver offers no glDebugMessageCallback
  int attribQueries = 0;
};
DriverScript driver;

template <typename Function>
Function realEntry(const char* name) {
  return procAddressAs<Function>(realPlatformCalls().wglGetProcAddress(name));
}

void removeWord(std::string& text, const std::string& word) {
  const std::size_t at = text.find(word);
  if (at != std::string::npos) {
    text.erase(at, word.size());
  }
}

const char* WINAPI editedExtensionsString(HDC dc) {
  const char* real = realEntry<GetExtensionsString>("wglGetExtensionsStringARB")(dc);
  driver.text = real != nullptr ? real : "";
  // Wine's driver does not list it; Mesa makes robust contexts all the same.
  driver.text += " WGL_ARB_create_context_robustness";
  if (driver.hideSRGB) {
    removeWord(driver.text, "WGL_ARB_framebuffer_sRGB");
    removeWord(driver.text, "WGL_EXT_framebuffer_sRGB");
  }
  return driver.text.c_str();
}

HGLRC WINAPI recordedCreateContext(HDC dc, HGLRC share, const int* list) {
  driver.contextLists.push_back(pairsOf(list));
  return realEntry<CreateContextAttribs>("wglCreateContextAttribsARB")(dc, share, list);
}

BOOL WINAPI recordedChoose(HDC dc, const int* list, const FLOAT* floats, UINT max, int* formats,
                           UINT* count) {
  driver.formatLists.push_back(pairsOf(list));
  return realEntry<ChoosePixelFormatARB>("wglChoosePixelFormatARB")(dc, list, floats, max, formats,
                                                                    count);
}

using GetPixelFormatAttribs = BOOL(WINAPI*)(HDC, int, int, UINT, const int*, int*);

BOOL WINAPI scriptedAttribs(HDC dc, int format, int layer, UINT count, const int* names,
                            int* values) {
  ++driver.attribQueries;
  if (driver.refuseAttribQuery) {
    return FALSE;
  }
  return realEntry<GetPixelFormatAttribs>("wglGetPixelFormatAttribivARB")(dc, format, layer, count,
                                                                          names, values);
}

PROC asProc(void (*function)()) { return reinterpret_cast<PROC>(function); }

PROC WINAPI lookup(LPCSTR name) {
  if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
    return asProc(reinterpret_cast<void (*)()>(&editedExtensionsString));
  }
  if (std::strcmp(name, "wglCreateContextAttribsARB") == 0) {
    return asProc(reinterpret_cast<void (*)()>(&recordedCreateContext));
  }
  if (std::strcmp(name, "wglChoosePixelFormatARB") == 0) {
    return asProc(reinterpret_cast<void (*)()>(&recordedChoose));
  }
  if (std::strcmp(name, "wglGetPixelFormatAttribivARB") == 0) {
    return asProc(reinterpret_cast<void (*)()>(&scriptedAttribs));
  }
  if (driver.noDebugCallback && std::strncmp(name, "glDebugMessageCallback", 22) == 0) {
    return nullptr;
  }
  return realPlatformCalls().wglGetProcAddress(name);
}

// For the whole program: the extension set and the cached entry points come from the first use.
ScopedOverride<decltype(PlatformCalls::wglGetProcAddress)> programLookup(sys().wglGetProcAddress,
                                                                         &lookup);

constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kBackLeft = 0x0402;
constexpr GLenum kDepth = 0x1801;
constexpr GLenum kStencil = 0x1802;
constexpr GLenum kDepthSize = 0x8216;
constexpr GLenum kStencilSize = 0x8217;
constexpr GLenum kColorEncoding = 0x8210;
constexpr GLenum kObjectType = 0x8CD0;
constexpr GLint kSRGB = 0x8C40;
constexpr GLenum kSamples = 0x80A9;
constexpr GLenum kContextFlags = 0x821E;
constexpr GLint kDebugFlag = 0x2;
constexpr GLint kRobustFlag = 0x4;
constexpr GLint kNoErrorFlag = 0x8;

using GetAttachmentParameter = void(APIENTRY*)(GLenum, GLenum, GLenum, GLint*);

// The default framebuffer as the current context sees it; an attachment the framebuffer does not
// have counts as 0 bits (its size cannot be queried).
struct ContextView {
  GLint depthBits = -1, stencilBits = -1, samples = -1, colorEncoding = -1, flags = -1;
};

ContextView readContext() {
  ContextView view;
  auto attachment = reinterpret_cast<GetAttachmentParameter>(
      getProcAddress("glGetFramebufferAttachmentParameteriv"));
  if (attachment != nullptr) {
    auto size = [&](GLenum buffer, GLenum name) {
      GLint type = -1;
      attachment(kFramebuffer, buffer, kObjectType, &type);
      GLint bits = type == 0 ? 0 : -1;
      if (type != 0) {
        attachment(kFramebuffer, buffer, name, &bits);
      }
      return bits;
    };
    view.depthBits = size(kDepth, kDepthSize);
    view.stencilBits = size(kStencil, kStencilSize);
    attachment(kFramebuffer, kBackLeft, kColorEncoding, &view.colorEncoding);
  }
  ::glGetIntegerv(kSamples, &view.samples);
  ::glGetIntegerv(kContextFlags, &view.flags);
  return view;
}

struct DebugMessage {
  unsigned source, type, id, severity;
  std::string text;
};

constexpr GLenum kSourceApplication = 0x824A;
constexpr GLenum kTypeMarker = 0x8268;
constexpr GLenum kSeverityNotification = 0x826B;

// Raises a marker message from the application in the current context (glDebugMessageInsert).
void insertMarker(GLuint id, const char* text) {
  using DebugMessageInsert = void(APIENTRY*)(GLenum, GLenum, GLuint, GLenum, GLsizei, const char*);
  auto insert = reinterpret_cast<DebugMessageInsert>(getProcAddress("glDebugMessageInsert"));
  ASSERT_NE(nullptr, insert);
  insert(kSourceApplication, kTypeMarker, id, kSeverityNotification, -1, text);
}

class DebugApplication : public TestApplication {
 public:
  void onGLDebugMessage(unsigned source, unsigned type, unsigned id, unsigned severity,
                        const char* message) override {
    received.push_back({source, type, id, severity, message});
    if (throwOnMessage) {
      throw std::runtime_error("debug hook failed.");
    }
  }
  std::vector<DebugMessage> received;
  bool throwOnMessage = false;
};

// Runs `app` to its onInit, where the report and the context's view are taken; the window closes
// from there.
struct Started {
  int result = -1;
  PixelFormatReport report;
  ContextView view;
  std::string multisampleDescription;
};

Started start(TestApplication& app) {
  Started started;
  app.closeAfterUpdates = 0;
  app.atInit = [&](TestApplication& self) {
    started.report = self.createdPixelFormat();
    started.view = readContext();
  };
  started.result = app.run();
  return started;
}

class FramebufferRequest : public testing::Test {
 protected:
  void SetUp() override { driver = DriverScript{}; }
  void TearDown() override { EXPECT_TRUE(boxes.calls().empty()); }
  ScopedMessageBoxRecorder boxes;
};

TEST_F(FramebufferRequest, Depth24Stencil8WithoutMultisampling) {
  TestApplication app;
  app.depthBits = 24;
  app.stencilBits = 8;
  const Started s = start(app);
  EXPECT_EQ(0, s.result);
  EXPECT_NE(0, s.report.index);
  EXPECT_TRUE(s.report.attributesRead);
  EXPECT_EQ(24, s.report.depthBits);
  EXPECT_EQ(8, s.report.stencilBits);
  EXPECT_EQ(0, s.report.samples);
  EXPECT_TRUE(s.report.requestMet);
  EXPECT_EQ(24, s.view.depthBits);
  EXPECT_EQ(8, s.view.stencilBits);
  EXPECT_EQ(0, s.view.samples);
  // Asked through the extension, for a plain format.
  ASSERT_FALSE(driver.formatLists.empty());
  const AttribPairs& asked = driver.formatLists.front();
  EXPECT_NE(asked.end(), std::find(asked.begin(), asked.end(), std::make_pair(0x2022, 24)));
  EXPECT_NE(asked.end(), std::find(asked.begin(), asked.end(), std::make_pair(0x2023, 8)));
  EXPECT_NE(asked.end(), std::find(asked.begin(), asked.end(), std::make_pair(0x2041, 0)));
}

// The sample count a best-mode request ends with on this driver: that of its best mode, or none.
int bestModeSamples() {
  const DriverOffer& offer = driverOffer();
  return offer.samplesGivenFor(offer.bestSamples());
}

bool asksForSRGB(const AttribPairs& list) {
  return std::any_of(list.begin(), list.end(),
                     [](const auto& pair) { return pair.first == 0x20A9; });
}

TEST_F(FramebufferRequest, SRGBRequestOnTheDriversOffer) {
  const DriverOffer& offer = driverOffer();
  const bool offered = offer.offersSRGB();
  printBranch("sRGB request",
              offered ? "the driver offers sRGB formats: the default framebuffer is sRGB"
                      : std::string("the driver offers no sRGB format: a plain one, reported as "
                                    "not sRGB with the request unmet") +
                            (offer.srgbListed ? ", after the sRGB lists were tried"
                                              : ", no sRGB list asked (not listed)"));
  for (const std::int32_t multisample : {0, -1}) {
    SCOPED_TRACE(multisample);
    driver.formatLists.clear();
    TestApplication app;
    app.srgbFramebuffer = true;
    app.multisampleRequest = multisample;
    const Started s = start(app);
    EXPECT_EQ(0, s.result);
    EXPECT_EQ(offered, s.report.srgb);
    EXPECT_EQ(offered, s.report.requestMet);
    if (offered) {
      // Mesa under Wine reads GL_SRGB back for its other formats too: the report's sRGB comes
      // from the format's own attribute, which tells them apart.
      EXPECT_EQ(kSRGB, s.view.colorEncoding);
    }
    // sRGB is asked for first exactly when the driver lists it.
    ASSERT_FALSE(driver.formatLists.empty());
    EXPECT_EQ(offer.srgbListed, asksForSRGB(driver.formatLists.front()));
    EXPECT_EQ(multisample == 0 ? 0 : bestModeSamples(), s.report.samples);
    EXPECT_EQ(s.report.samples, s.view.samples);
    // The sizes that go with the kind of format: 16/0 at least plain, 24/8 multisampled.
    EXPECT_GE(s.report.depthBits, multisample == 0 ? 16 : 24);
    EXPECT_EQ(s.report.depthBits, s.view.depthBits);
    EXPECT_EQ(s.report.stencilBits, s.view.stencilBits);
  }
}

TEST_F(FramebufferRequest, WithoutAnSRGBExtensionThePlainFormatAndTheReportSaysSo) {
  driver.hideSRGB = true;
  TestApplication app;
  app.srgbFramebuffer = true;
  const Started s = start(app);
  EXPECT_EQ(0, s.result);
  EXPECT_FALSE(s.report.srgb);
  EXPECT_FALSE(s.report.requestMet);
  // Not the context's colour encoding: Mesa under Wine reads GL_SRGB back for every format.
  ASSERT_FALSE(driver.formatLists.empty());
  for (const AttribPairs& list : driver.formatLists) {
    for (const auto& pair : list) {
      EXPECT_NE(0x20A9, pair.first) << "sRGB asked of a driver that does not list it";
    }
  }
}

TEST_F(FramebufferRequest, TwoSamplesAreReportedAsTheDriverGivesThem) {
  // Debian 12's Mesa gives 4 for a request of 2.
  const int given = driverOffer().samplesGivenFor(2);
  printBranch("2-sample request",
              given > 0 ? "the driver gives a " + std::to_string(given) +
                              "-sample format: reported with its own count and 24/8"
                        : std::string("the driver offers no multisampled format: the plain "
                                      "fallback, reported with no samples"));
  // The specified request and one with sizes of its own, which takes the extension's walk.
  for (const std::int32_t depth : {-1, 24}) {
    SCOPED_TRACE(depth);
    TestApplication app;
    app.multisampleRequest = 2;
    app.depthBits = depth;
    const Started s = start(app);
    EXPECT_EQ(0, s.result);
    EXPECT_EQ(given, s.report.samples);
    EXPECT_EQ(given, s.view.samples);
    EXPECT_EQ(s.view.depthBits, s.report.depthBits);
    EXPECT_EQ(s.view.stencilBits, s.report.stencilBits);
    if (given > 0 || depth != -1) {
      // A multisampled format, or the walk's plain one with the multisample sizes.
      EXPECT_EQ(24, s.report.depthBits);
      EXPECT_EQ(8, s.report.stencilBits);
    } else {
      // ChoosePixelFormat with the specified descriptor.
      EXPECT_GE(s.report.depthBits, 16);
    }
    EXPECT_TRUE(s.report.requestMet);
  }
}

TEST_F(FramebufferRequest, RequestsTheDriverCannotMeetFallBackToTheNearestFormat) {
  struct Case {
    std::int32_t depth, stencil, multisample;
    std::int32_t gotDepth, gotStencil;
  };
  // Debian 12's Mesa has 32-bit depth formats, Debian 13's Wine hands out none.
  const int deepest = driverOffer().deepestDepth();
  printBranch("64-bit depth request",
              "the deepest format the driver offers has " + std::to_string(deepest) + " bits");
  const Case cases[] = {
      {24, 16, 0, 24, 8},       // no 16-bit stencil: 8
      {64, -1, 0, deepest, 0},  // no 64-bit depth: the deepest one
      {24, 16, -1, 24, 8},      // multisampled likewise
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << "/" << c.stencil << " x" << c.multisample);
    TestApplication app;
    app.depthBits = c.depth;
    app.stencilBits = c.stencil;
    app.multisampleRequest = c.multisample;
    const Started s = start(app);
    EXPECT_EQ(0, s.result);
    EXPECT_EQ(1, app.count(TestApplication::Hook::kInit));
    EXPECT_EQ(c.gotDepth, s.report.depthBits);
    EXPECT_EQ(c.gotStencil, s.report.stencilBits);
    EXPECT_EQ(c.gotDepth, s.view.depthBits);
    EXPECT_EQ(c.gotStencil, s.view.stencilBits);
    EXPECT_EQ(c.multisample == 0 ? 0 : bestModeSamples(), s.report.samples);
    EXPECT_FALSE(s.report.requestMet);
  }
}

TEST_F(FramebufferRequest, TheSpecifiedRequestIsReportedToo) {
  TestApplication app;
  const Started s = start(app);
  EXPECT_EQ(0, s.result);
  EXPECT_GE(s.report.depthBits, 16);
  EXPECT_EQ(s.view.depthBits, s.report.depthBits);
  EXPECT_EQ(s.view.stencilBits, s.report.stencilBits);
  EXPECT_EQ(0, s.report.samples);
  EXPECT_TRUE(s.report.requestMet);
  EXPECT_FALSE(s.report.srgb);
  // Chosen by ChoosePixelFormat, as without the new fields.
  EXPECT_TRUE(driver.formatLists.empty());
  // Before a context exists there is no format to report.
  TestApplication fresh;
  EXPECT_EQ(0, fresh.createdPixelFormat().index);
}

int WINAPI refusedDescribe(HDC, int, UINT, LPPIXELFORMATDESCRIPTOR) { return 0; }

TEST_F(FramebufferRequest, WithoutTheAttributeQueryTheSizesComeFromTheDescriptor) {
  driver.refuseAttribQuery = true;
  for (const bool describes : {true, false}) {
    SCOPED_TRACE(describes);
    std::optional<ScopedOverride<decltype(PlatformCalls::DescribePixelFormat)>> describe;
    if (!describes) {
      describe.emplace(sys().DescribePixelFormat, &refusedDescribe);
    }
    driver.attribQueries = 0;
    TestApplication app;
    app.depthBits = 24;
    app.stencilBits = 8;
    const Started s = start(app);
    EXPECT_EQ(0, s.result);
    // With sRGB, then without it, in case only that attribute was refused.
    EXPECT_EQ(2, driver.attribQueries);
    EXPECT_NE(0, s.report.index);
    EXPECT_FALSE(s.report.attributesRead);
    EXPECT_EQ(describes ? 24 : 0, s.report.depthBits);
    EXPECT_EQ(describes ? 8 : 0, s.report.stencilBits);
    EXPECT_EQ(0, s.report.samples);
    EXPECT_FALSE(s.report.srgb);
    EXPECT_EQ(describes, s.report.requestMet);
  }
}

TEST_F(FramebufferRequest, NoErrorAndRobustContextsWhereOffered) {
  struct Case {
    bool debug, robust, noError;
    GLint wantedFlags, unwantedFlags;
  };
  const Case cases[] = {
      {false, false, true, kNoErrorFlag, kDebugFlag | kRobustFlag},
      // A debug context wins over no error.
      {true, false, true, kDebugFlag, kNoErrorFlag},
      {false, true, false, kRobustFlag, kNoErrorFlag},
      {false, false, false, 0, kNoErrorFlag | kRobustFlag | kDebugFlag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.debug << c.robust << c.noError);
    driver.contextLists.clear();
    DebugApplication app;
    app.debugContext = c.debug;
    app.robustContext = c.robust;
    app.noErrorContext = c.noError;
    const Started s = start(app);
    EXPECT_EQ(0, s.result);
    EXPECT_EQ(c.wantedFlags, s.view.flags & c.wantedFlags) << std::hex << s.view.flags;
    EXPECT_EQ(0, s.view.flags & c.unwantedFlags) << std::hex << s.view.flags;
    ASSERT_FALSE(driver.contextLists.empty());
    const AttribPairs& first = driver.contextLists.front();
    const bool noErrorAsked =
        std::find(first.begin(), first.end(), std::make_pair(0x31B3, 1)) != first.end();
    EXPECT_EQ(c.noError && !c.debug, noErrorAsked);
  }
}

TEST_F(FramebufferRequest, DebugMessagesArriveInTheHookBeforeOnInitEnds) {
  for (const bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    DebugApplication app;
    app.debugContext = debug;
    app.closeAfterUpdates = 0;
    std::size_t receivedInsideTheCall = 0;
    app.atInit = [&](TestApplication&) {
      insertMarker(4711, "marker from onInit");
      receivedInsideTheCall = app.received.size();
    };
    EXPECT_EQ(0, app.run());
    if (!debug) {
      EXPECT_TRUE(app.received.empty());
      continue;
    }
    ASSERT_EQ(1u, receivedInsideTheCall);
    ASSERT_EQ(1u, app.received.size());
    EXPECT_EQ(kSourceApplication, app.received[0].source);
    EXPECT_EQ(kTypeMarker, app.received[0].type);
    EXPECT_EQ(4711u, app.received[0].id);
    EXPECT_EQ(kSeverityNotification, app.received[0].severity);
    EXPECT_EQ("marker from onInit", app.received[0].text);
  }
}

TEST_F(FramebufferRequest, ADriverWithoutTheDebugCallbackStartsAsUsual) {
  driver.noDebugCallback = true;
  DebugApplication app;
  app.debugContext = true;
  const Started s = start(app);
  EXPECT_EQ(0, s.result);
  EXPECT_EQ(kDebugFlag, s.view.flags & kDebugFlag);
  EXPECT_TRUE(app.received.empty());
}

TEST_F(FramebufferRequest, AnExceptionFromTheDebugHookEndsTheRunWithItsBox) {
  ScopedMessageBoxRecorder shown;
  DebugApplication app;
  app.debugContext = true;
  app.throwOnMessage = true;
  app.closeAfterUpdates = 3;
  app.atInit = [&](TestApplication&) { insertMarker(1, "throws"); };
  EXPECT_EQ(1, app.run());
  ASSERT_EQ(1u, shown.calls().size());
  EXPECT_EQ("debug hook failed.", shown.calls()[0].text);
  EXPECT_EQ(0, app.count(TestApplication::Hook::kUpdate));
  EXPECT_EQ(1, app.count(TestApplication::Hook::kShutdown));
}

}  // namespace
}  // namespace velmora
