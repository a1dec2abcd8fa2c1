// The main window's pixel format and context against real Mesa, capped at OpenGL 3.3 for this
// program (MESA_GL_VERSION_OVERRIDE in its test environment). The driver's context-creation entry
// point is handed out wrapped, from the first lookup on, so that every attempt of the ladder is
// seen and single versions can be refused on purpose.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "GL3Application.h"
#include "platform/PlatformCalls.h"
#include "support/AssertionRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/PlatformLedger.h"
#include "support/TestApplication.h"
#include "wgl/ContextVersionLogic.h"
#include "wgl/ExtensionRegistry.h"
#include "wgl/ProcAddress.h"

namespace velmora {
namespace {

using CreateContextAttribs = velmora::PFNWGLCREATECONTEXTATTRIBSARBPROC;

// One call of the creation entry point, recorded whether it was refused by the script, refused by
// the driver or answered with a context.
struct Attempt {
  std::int32_t index;  // the row of contextAttribTable passed, -1 for a list not from the table
  bool created;
};

// What the wrapped entry point saw and what it is told to refuse.
struct LadderScript {
  // A row listed here fails without the driver being called, so a test can force the ladder below
  // a version that Mesa would have granted.
  std::set<std::int32_t> refused;  // table rows answered with null without asking the driver
  std::vector<Attempt> attempts;
  HGLRC lastCreated = nullptr;
};
// Global because the wrapped entry point is a plain WINAPI function and can carry no state of its
// own. Tests replace the whole value before a run, since attempts otherwise pile up from one
// creation to the next.
LadderScript ladder;

// Finds the row by address, not by contents: a list with the same values built elsewhere gives -1.
// That lets a test tell a table list from one assembled with extra attributes.
std::int32_t rowOf(const int* list) {
  for (std::int32_t index = 0; index < contextVersionCount; ++index) {
    if (list == contextAttribTable[index]) {
      return index;
    }
  }
  return -1;
}

// Stands in for the driver's entry point. A refused row skips the driver and yields null, any
// other list goes through unchanged, and both outcomes are logged in call order.
HGLRC WINAPI wrappedCreateContextAttribs(HDC hdc, HGLRC share, const int* list) {
  const std::int32_t index = rowOf(list);
  HGLRC created = nullptr;
  if (ladder.refused.count(index) == 0) {
    // The real pointer is looked up at each call, while the caller has a context current, which
    // wglGetProcAddress needs to return anything.
    auto real = procAddressAs<CreateContextAttribs>(
        realPlatformCalls().wglGetProcAddress("wglCreateContextAttribsARB"));
    created = real(hdc, share, list);
  }
  ladder.attempts.push_back({index, created != nullptr});
  if (created != nullptr) {
    // Kept so that refusedForCreated can tell the ladder's result from the temporary contexts
    // around it. A refused attempt leaves the earlier handle in place.
    ladder.lastCreated = created;
  }
  return created;
}

// Swaps in the wrapper for one name and passes every other name to the real lookup, so other
// extensions resolve as usual.
PROC WINAPI lookup(LPCSTR name) {
  if (std::strcmp(name, "wglCreateContextAttribsARB") == 0) {
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&wrappedCreateContextAttribs));
  }
  return realPlatformCalls().wglGetProcAddress(name);
}

// For the whole program, so the cached entry point is the wrapped one whichever test resolves it.
ScopedOverride<decltype(PlatformCalls::wglGetProcAddress)> programLookup(sys().wglGetProcAddress,
                                                                         &lookup);

// Reduces the attempts to their rows, so that a test can compare the order of the whole ladder in
// one expectation.
std::vector<std::int32_t> indicesOf(const std::vector<Attempt>& attempts) {
  std::vector<std::int32_t> indices;
  for (const Attempt& attempt : attempts) {
    indices.push_back(attempt.index);
  }
  return indices;
}

// Scripted operating-system version; records what the caller passed.
DWORD scriptedMajorVersion = 6;
std::vector<OSVERSIONINFOA> versionRecordsPassed;
BOOL WINAPI scriptedVersion(LPOSVERSIONINFOA info) {
  // Copied before the fields are filled in, so the record shows what the caller had prepared and
  // not the answer.
  versionRecordsPassed.push_back(*info);
  info->dwMajorVersion = scriptedMajorVersion;
  info->dwMinorVersion = 1;
  return TRUE;
}
BOOL WINAPI failedVersion(LPOSVERSIONINFOA) { return FALSE; }

std::vector<PIXELFORMATDESCRIPTOR> setDescriptors;
std::vector<int> setFormats;
// Records a copy of the descriptor and the format index, then sets the format for real, because
// context creation afterwards depends on it.
BOOL WINAPI recordedSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
  setDescriptors.push_back(*descriptor);
  setFormats.push_back(format);
  return realPlatformCalls().SetPixelFormat(dc, format, descriptor);
}

// Zero is how ChoosePixelFormat reports failure.
int WINAPI noFormat(HDC, const PIXELFORMATDESCRIPTOR*) { return 0; }
BOOL WINAPI refusedSetPixelFormat(HDC, int, const PIXELFORMATDESCRIPTOR*) { return FALSE; }

// Refuses to make the context the ladder created current; every other call is real.
BOOL WINAPI refusedForCreated(HDC dc, HGLRC context) {
  // The null test matters: lastCreated is null until a rung succeeds, and a call that merely
  // releases the current context must still reach the system then.
  if (context != nullptr && context == ladder.lastCreated) {
    return FALSE;
  }
  return realPlatformCalls().wglMakeCurrent(dc, context);
}

std::vector<HGLRC> deletedContexts;
// Logs the handle and still deletes it, so contexts do not leak between cases and the order of
// deletions can be checked.
BOOL WINAPI recordedDelete(HGLRC context) {
  deletedContexts.push_back(context);
  return realPlatformCalls().wglDeleteContext(context);
}

// glGetString returns null when no context is current; that becomes an empty string, which fails a
// prefix check instead of crashing it.
std::string currentVersionText() {
  const GLubyte* text = sys().glGetString(GL_VERSION);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Shared ground for the tests: the recorders exist from before SetUp until after TearDown, and the
// file's global logs are emptied for each test.
class ContextCreation : public testing::Test {
 protected:
  void SetUp() override {
    // Fills the process's extension set now, so no DummyGLWindow's context mixes with the ladder's.
    ASSERT_TRUE(hasExtension("WGL_ARB_create_context"));
    // Reset after the extension query above, so that nothing it causes is counted as an attempt of
    // the test.
    ladder = LadderScript{};
    versionRecordsPassed.clear();
    setDescriptors.clear();
    setFormats.clear();
    deletedContexts.clear();
  }

  void TearDown() override {
    EXPECT_TRUE(assertions.reports().empty());
    // Tests that expect a message box install a recorder of their own inside the test, so this
    // outer one has to stay empty for them too.
    EXPECT_TRUE(messageBoxes.calls().empty());
  }

  ScopedAssertionRecorder assertions;
  ScopedMessageBoxRecorder messageBoxes;
};

TEST_F(ContextCreation, DriverCappedAt33GetsA33ContextAfterThreeRefusals) {
  TestApplication app;
  ASSERT_TRUE(app.createMainWindow());
  {
    // Scoped to the creation alone, so the window made before and the release made later do not
    // enter the counts.
    ScopedPlatformLedger ledger;
    app.createGLContext();
    // One temporary legacy context per attempt, each deleted again.
    EXPECT_EQ(4, ledger.counts().contextsCreated);
    // Four attempts give four temporary contexts. The context that is kept comes from the
    // attribute entry point and is not in these counts.
    EXPECT_EQ(4, ledger.counts().contextsDeleted);
    EXPECT_EQ(1, ledger.counts().deviceContextsTaken);
  }
  // The script refuses nothing here: rows 6, 5 and 4 fail in the driver because of the 3.3 cap,
  // and row 3 is the first it accepts.
  EXPECT_EQ((std::vector<std::int32_t>{6, 5, 4, 3}), indicesOf(ladder.attempts));
  EXPECT_FALSE(ladder.attempts[0].created);
  EXPECT_FALSE(ladder.attempts[1].created);
  EXPECT_FALSE(ladder.attempts[2].created);
  EXPECT_TRUE(ladder.attempts[3].created);
  EXPECT_EQ(3, app.createdGLVersion);
  // The ladder steps down without writing back to the request, which still holds 6 although row 3
  // was created.
  EXPECT_EQ(6, app.requestedGLVersion);
  EXPECT_EQ(ladder.lastCreated, app.renderContext);
  EXPECT_EQ(app.renderContext, sys().wglGetCurrentContext());
  EXPECT_EQ(app.deviceContext, sys().wglGetCurrentDC());
  // rfind with start position 0 can match at the beginning only, so this is a prefix test; the
  // driver's own text may follow the number.
  EXPECT_EQ(0u, currentVersionText().rfind("3.3", 0)) << currentVersionText();

  // Saved because destroyGLContext clears the member, and the handle is needed for the comparison
  // with the deletion log.
  const HGLRC created = app.renderContext;
  {
    ScopedOverride deletion(sys().wglDeleteContext, &recordedDelete);
    app.destroyGLContext();
  }
  EXPECT_EQ(std::vector<HGLRC>{created}, deletedContexts);
  EXPECT_EQ(nullptr, app.renderContext);
  EXPECT_EQ(nullptr, app.deviceContext);
  EXPECT_EQ(nullptr, sys().wglGetCurrentContext());
  // The created version outlives the context, so it can still be read after the release.
  EXPECT_EQ(3, app.createdGLVersion);
}

// A request, the rows to refuse, the rows expected to be tried in order, and the version expected
// at the end.
struct RequestCase {
  std::int32_t requested;
  std::set<std::int32_t> refused;
  std::vector<std::int32_t> tried;
  std::int32_t created;
};

TEST_F(ContextCreation, RequestedVersionCapsTheLadder) {
  // The ladder starts at the requested row and never above it. With 2 requested and rows 2 and 1
  // refused, it tries 2, 1, 0 and creates version 0; with 3 requested and nothing refused, it
  // stops after one attempt.
  const RequestCase cases[] = {
      {1, {1}, {1, 0}, 0},
      {1, {}, {1}, 1},
      {3, {}, {3}, 3},
      {2, {2, 1}, {2, 1, 0}, 0},
  };
  for (const RequestCase& c : cases) {
    TestApplication app;
    ASSERT_TRUE(app.createMainWindow());
    app.requestedGLVersion = c.requested;
    ladder = LadderScript{};
    // Set after the reset on the line before, which would otherwise wipe the refusals.
    ladder.refused = c.refused;
    app.createGLContext();
    EXPECT_EQ(c.tried, indicesOf(ladder.attempts)) << "requested " << c.requested;
    EXPECT_EQ(c.created, app.createdGLVersion) << "requested " << c.requested;
    EXPECT_EQ(c.requested, app.requestedGLVersion);
    EXPECT_EQ(app.renderContext, sys().wglGetCurrentContext());
    app.destroyGLContext();
  }
}

enum class Fault {
  kGetDC,
  kGetVersion,
  kNoFormat,
  kSetPixelFormat,
  kNegativeRequest,
  kEveryListRefused,
  kMakeCurrent,
};

// Besides the message, each case states which handles the application still holds after the
// exception, since those are what destroyGLContext has to release.
struct FaultCase {
  Fault fault;
  const char* text;
  bool deviceContextLeft;
  bool renderContextLeft;
};

// Two pairs share a text. A missing format shows up when SetPixelFormat is called with it, and a
// negative request ends like a ladder whose every rung was refused, though it tries none. With
// kMakeCurrent the render context already exists, so both handles are left.
const FaultCase faultCases[] = {
    {Fault::kGetDC, "GetDC() failed.", false, false},
    {Fault::kGetVersion, "GetVersionEx() failed.", true, false},
    {Fault::kNoFormat, "SetPixelFormat() failed.", true, false},
    {Fault::kSetPixelFormat, "SetPixelFormat() failed.", true, false},
    {Fault::kNegativeRequest, "wglCreateContextAttribsARB() failed.", true, false},
    {Fault::kEveryListRefused, "wglCreateContextAttribsARB() failed.", true, false},
    {Fault::kMakeCurrent, "wglMakeCurrent() failed.", true, true},
};

// Installs the platform's side of a fault for the life of the object.
class FaultInjection {
 public:
  // Most faults are overrides that end with this object. The negative request and the refused rows
  // are plain state in the application and in the ladder, so callers use a fresh application and
  // reset the ladder before constructing this, not after.
  FaultInjection(Fault fault, GL3Application& app) {
    switch (fault) {
      case Fault::kGetDC:
        ledger_.emplace(LedgerFault::kGetDC);
        break;
      case Fault::kGetVersion:
        version_.emplace(sys().GetVersionExA, &failedVersion);
        break;
      case Fault::kNoFormat:
        // The real SetPixelFormat then refuses index 0.
        choose_.emplace(sys().ChoosePixelFormat, &noFormat);
        break;
      case Fault::kSetPixelFormat:
        set_.emplace(sys().SetPixelFormat, &refusedSetPixelFormat);
        break;
      case Fault::kNegativeRequest:
        app.requestedGLVersion = -1;
        break;
      case Fault::kEveryListRefused:
        // All seven rows of the table, so the ladder runs to its bottom without a context.
        ladder.refused = {0, 1, 2, 3, 4, 5, 6};
        break;
      case Fault::kMakeCurrent:
        makeCurrent_.emplace(sys().wglMakeCurrent, &refusedForCreated);
        break;
    }
  }

 private:
  // Empty unless the chosen fault needs it, so one injection replaces just the call it is about
  // and leaves the others real.
  std::optional<ScopedPlatformLedger> ledger_;
  std::optional<ScopedOverride<decltype(PlatformCalls::GetVersionExA)>> version_;
  std::optional<ScopedOverride<decltype(PlatformCalls::ChoosePixelFormat)>> choose_;
  std::optional<ScopedOverride<decltype(PlatformCalls::SetPixelFormat)>> set_;
  std::optional<ScopedOverride<decltype(PlatformCalls::wglMakeCurrent)>> makeCurrent_;
};

TEST_F(ContextCreation, EachFailureThrowsItsTextAndLeavesWhatDestroyReleases) {
  for (const FaultCase& c : faultCases) {
    SCOPED_TRACE(c.text);
    TestApplication app;
    ASSERT_TRUE(app.createMainWindow());
    ladder = LadderScript{};
    std::string thrown;
    {
      // The block ends the fault before the release is tested, so destroyGLContext runs against
      // the real calls.
      FaultInjection injection(c.fault, app);
      try {
        app.createGLContext();
      } catch (const std::runtime_error& error) {
        thrown = error.what();
      }
    }
    EXPECT_EQ(c.text, thrown);
    EXPECT_EQ(c.deviceContextLeft, app.deviceContext != nullptr);
    EXPECT_EQ(c.renderContextLeft, app.renderContext != nullptr);
    // With kMakeCurrent the ladder had already reached row 3 when the failure came. In the other
    // cases no rung succeeded and the value stays 0x10000.
    EXPECT_EQ(c.renderContextLeft ? 3 : 0x10000, app.createdGLVersion);
    if (c.fault == Fault::kNegativeRequest) {
      // Starting at -1 leaves no row to try, so the entry point is not called at all.
      EXPECT_TRUE(ladder.attempts.empty());
      EXPECT_EQ(-1, app.requestedGLVersion);
    }
    // Holds for kMakeCurrent as well: the context exists but was never made current, and no
    // temporary context stays current either.
    EXPECT_EQ(nullptr, sys().wglGetCurrentContext());

    const HGLRC left = app.renderContext;
    {
      ScopedPlatformLedger ledger;
      ScopedOverride deletion(sys().wglDeleteContext, &recordedDelete);
      deletedContexts.clear();
      app.destroyGLContext();
      // GetDC is the one fault that leaves no device context, so it alone expects no release.
      EXPECT_EQ(c.deviceContextLeft ? 1 : 0, ledger.counts().deviceContextsReleased);
    }
    // One deletion if a render context was left, none otherwise; a null handle must not reach
    // wglDeleteContext.
    EXPECT_EQ(left != nullptr ? std::vector<HGLRC>{left} : std::vector<HGLRC>{}, deletedContexts);
    EXPECT_EQ(nullptr, app.deviceContext);
    EXPECT_EQ(nullptr, app.renderContext);
    // A second release finds nothing left to release.
    ScopedPlatformLedger again;
    app.destroyGLContext();
    EXPECT_EQ(0, again.counts().deviceContextsReleased);
    EXPECT_EQ(0, again.counts().contextsDeleted);
  }
}

TEST_F(ContextCreation, FailuresThroughRunAreShownAndEndWithExitCodeOne) {
  for (const FaultCase& c : faultCases) {
    SCOPED_TRACE(c.text);
    TestApplication app;
    app.closeAfterUpdates = 1;
    bool deviceContextAtShutdown = false;
    HGLRC contextAtShutdown = nullptr;
    // The handles are sampled inside onShutdown because run releases them before it returns.
    app.atShutdown = [&](TestApplication& self) {
      deviceContextAtShutdown = self.deviceContext != nullptr;
      contextAtShutdown = self.renderContext;
    };
    ladder = LadderScript{};
    // Takes the error box that run shows, which keeps the fixture's recorder empty for TearDown.
    ScopedMessageBoxRecorder shown;
    int result = -1;
    {
      // Has to live as long as run, since creation happens inside it.
      FaultInjection injection(c.fault, app);
      ScopedOverride deletion(sys().wglDeleteContext, &recordedDelete);
      deletedContexts.clear();
      result = app.run();
    }
    EXPECT_EQ(1, result);
    ASSERT_EQ(1u, shown.calls().size());
    EXPECT_EQ(nullptr, shown.calls()[0].owner);
    EXPECT_EQ(c.text, shown.calls()[0].text);
    EXPECT_EQ("GL3Application Unhandled Exception", shown.calls()[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), shown.calls()[0].type);
    // Start-up failed before onInit, yet onShutdown is still called, and no other hook is.
    EXPECT_EQ(std::vector<TestApplication::Hook>{TestApplication::Hook::kShutdown}, app.hooks);
    EXPECT_EQ(c.deviceContextLeft, deviceContextAtShutdown);
    EXPECT_EQ(c.renderContextLeft, contextAtShutdown != nullptr);
    if (contextAtShutdown != nullptr) {
      // Deleted by run after onShutdown, following the ladder's temporary contexts.
      ASSERT_FALSE(deletedContexts.empty());
      EXPECT_EQ(contextAtShutdown, deletedContexts.back());
    }
    EXPECT_EQ(nullptr, app.deviceContext);
    EXPECT_EQ(nullptr, app.renderContext);
  }
}

TEST_F(ContextCreation, CompositionFlagFollowsTheOperatingSystemsMajorVersion) {
  // 0x25 is draw-to-window, OpenGL support and double buffering. From major version 6 on,
  // PFD_SUPPORT_COMPOSITION (0x8000) is added, giving 0x8025; version 5 goes without it.
  const std::pair<DWORD, DWORD> cases[] = {{5, 0x25}, {6, 0x8025}, {10, 0x8025}};
  for (const auto& [major, flags] : cases) {
    SCOPED_TRACE(major);
    TestApplication app;
    ASSERT_TRUE(app.createMainWindow());
    scriptedMajorVersion = major;
    versionRecordsPassed.clear();
    setDescriptors.clear();
    {
      ScopedPlatformLedger ledger;  // records the descriptors given to ChoosePixelFormat
      ScopedOverride version(sys().GetVersionExA, &scriptedVersion);
      ScopedOverride set(sys().SetPixelFormat, &recordedSetPixelFormat);
      app.createGLContext();
      ASSERT_EQ(1u, ledger.counts().descriptorsChosen.size());
      ASSERT_EQ(1u, setDescriptors.size());
      // The descriptor used for choosing and the one used for setting must both match the same
      // expectation.
      for (const PIXELFORMATDESCRIPTOR& d :
           {ledger.counts().descriptorsChosen[0], setDescriptors[0]}) {
        PIXELFORMATDESCRIPTOR expected = {};
        expected.nSize = 40;
        expected.nVersion = 1;
        expected.dwFlags = flags;
        expected.iPixelType = PFD_TYPE_RGBA;
        expected.cColorBits = 24;
        expected.cDepthBits = 16;
        expected.iLayerType = PFD_MAIN_PLANE;
        EXPECT_EQ(flags, d.dwFlags);
        // The structure is 40 bytes without padding, so comparing bytes also proves that every
        // field not set above is zero.
        EXPECT_EQ(0, std::memcmp(&expected, &d, sizeof expected));
      }
    }
    ASSERT_EQ(1u, versionRecordsPassed.size());
    OSVERSIONINFOA expectedRecord = {};
    // The size of OSVERSIONINFOA: five 4-byte fields and 128 characters. GetVersionEx needs it
    // filled in beforehand; the rest of the record must be zero.
    expectedRecord.dwOSVersionInfoSize = 148;
    EXPECT_EQ(0, std::memcmp(&expectedRecord, &versionRecordsPassed[0], sizeof expectedRecord));
    EXPECT_EQ(3, app.createdGLVersion);
    app.destroyGLContext();
  }
}

TEST_F(ContextCreation, WithoutMultisampleTheFormatComesFromChoosePixelFormat) {
  TestApplication app;
  ASSERT_TRUE(app.createMainWindow());
  // The test means nothing if multisampling is requested, so the default is checked first.
  ASSERT_EQ(0, app.multisampleRequest);
  {
    ScopedPlatformLedger ledger;
    ScopedOverride set(sys().SetPixelFormat, &recordedSetPixelFormat);
    app.createGLContext();
    // No DummyGLWindow: the extension set is filled and nothing asked for multisampling.
    EXPECT_EQ(0, ledger.counts().dummyGLWindowCreations);
  }
  ASSERT_EQ(1u, setFormats.size());
  EXPECT_NE(0, setFormats[0]);
  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof descriptor;
  descriptor.nVersion = 1;
  // 6 serves for any later system too, as the flags are the same for 10.
  descriptor.dwFlags = mainPixelFormatFlags(6);
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 16;
  descriptor.iLayerType = PFD_MAIN_PLANE;
  // Asks the real function with an equal descriptor on the same device context, so this has to
  // come before the release. An equal index shows that the format was taken over unchanged.
  EXPECT_EQ(realPlatformCalls().ChoosePixelFormat(app.deviceContext, &descriptor), setFormats[0]);
  app.destroyGLContext();
}

TEST_F(ContextCreation, RunsToTheEndOnTheCreatedContext) {
  TestApplication app;
  app.closeAfterUpdates = 2;
  std::string versionAtInit;
  // Read during onInit because the context is current there; after run it is gone.
  app.atInit = [&](TestApplication&) { versionAtInit = currentVersionText(); };
  EXPECT_EQ(0, app.run());
  EXPECT_EQ(0u, versionAtInit.rfind("3.3", 0)) << versionAtInit;
  EXPECT_EQ(3, app.createdGLVersion);
  EXPECT_EQ(1, app.count(TestApplication::Hook::kShutdown));
  EXPECT_EQ(nullptr, app.renderContext);
  EXPECT_EQ(nullptr, sys().wglGetCurrentContext());
}

// A robust context asked for where the driver lists no robustness extension (this one lists none):
// every rung gets its plain list from the table, never one with the robust-access flag, and the
// context that comes has no robust access. Mesa would make one all the same if asked.
TEST_F(ContextCreation, RobustContextIsNotAskedForWhereTheDriverListsNoRobustness) {
  // Precondition: on a driver that lists the extension the expectations below would not apply.
  ASSERT_FALSE(hasExtension("WGL_ARB_create_context_robustness"));
  // Defined here because the Windows GL/gl.h stops at OpenGL 1.1 and has no names for these.
  constexpr GLenum kContextFlags = 0x821E;
  constexpr GLint kRobustAccessFlag = 0x4;
  TestApplication app;
  app.robustContext = true;
  ASSERT_TRUE(app.createMainWindow());
  app.createGLContext();
  EXPECT_EQ(3, app.createdGLVersion);
  // rowOf matches by address, so a list built with an added flag would appear as -1 instead of its
  // row.
  EXPECT_EQ((std::vector<std::int32_t>{6, 5, 4, 3}), indicesOf(ladder.attempts));
  // -1 has every bit set, so a query that writes nothing fails the check below instead of passing
  // as zero.
  GLint flags = -1;
  ::glGetIntegerv(kContextFlags, &flags);
  EXPECT_EQ(0, flags & kRobustAccessFlag) << std::hex << flags;
  app.destroyGLContext();
}

}  // namespace
}  // namespace velmora
