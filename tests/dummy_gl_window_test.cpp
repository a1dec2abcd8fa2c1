// The hidden DummyGLWindow: a real window with a real legacy context from the driver, and the
// failures of each step of its creation, supplied through the table of platform calls.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/PlatformCalls.h"
#include "support/PlatformLedger.h"
#include "support/TestGLWindow.h"
#include "wgl/DummyGLWindow.h"

namespace velmora {
namespace {

// GetClassInfoExA fails when the name isn't registered for this module, so false means the class
// is gone. The literal has to stay equal to the name the class registers under, which the first
// test checks through lpszClassName; otherwise this would report false whatever happened.
bool queryClassRegistered() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  return ::GetClassInfoExA(::GetModuleHandleA(nullptr), "DummyGLWindowClass", &windowClass) !=
         FALSE;
}

// Starts each test with no context current and no quit message waiting, and checks afterwards that
// the class is unregistered and no quit is left. A leak is thus charged to the test that caused it
// instead of upsetting the next one.
class DummyGLWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ::wglMakeCurrent(nullptr, nullptr);
    // The result is ignored here: this only clears what an earlier test may have left, so that the
    // check in TearDown speaks of the current test alone.
    takeQuitMessage();
  }
  void TearDown() override {
    EXPECT_FALSE(queryClassRegistered());
    EXPECT_FALSE(takeQuitMessage()) << "a quit message was left in the queue";
    ::wglMakeCurrent(nullptr, nullptr);
  }
};

TEST_F(DummyGLWindowTest, MakesAHiddenWindowWithACurrentLegacyContextAndRemovesIt) {
  // Declared before the DummyGLWindow, so it is destroyed after it and covers the instance's whole
  // life.
  ScopedPlatformLedger ledger;
  DummyGLWindow query;
  ASSERT_TRUE(query.create());

  EXPECT_NE(nullptr, query.window);
  EXPECT_FALSE(::IsWindowVisible(query.window));
  // The mask drops bits the system adds by itself, such as WS_CLIPSIBLINGS on a top-level window,
  // which would make a plain comparison fail.
  EXPECT_EQ(WS_OVERLAPPEDWINDOW, ::GetWindowLongA(query.window, GWL_STYLE) & WS_OVERLAPPEDWINDOW);
  EXPECT_NE(nullptr, query.deviceContext);
  EXPECT_NE(0, ::GetPixelFormat(query.deviceContext));
  EXPECT_EQ(query.renderContext, ::wglGetCurrentContext());
  EXPECT_EQ(query.deviceContext, ::wglGetCurrentDC());
  // SetUp left no context current, so there is none to remember. The next test covers a caller
  // that has one.
  EXPECT_EQ(nullptr, query.previousContext);
  const char* version = reinterpret_cast<const char*>(::glGetString(GL_VERSION));
  ASSERT_NE(nullptr, version);
  // wglGetProcAddress returns null when no context is current, so this also shows that the context
  // can be used to look up extensions.
  EXPECT_NE(nullptr, ::wglGetProcAddress("wglGetExtensionsStringARB"));

  // The record's own size: 48 bytes in a 32-bit process, 80 in a 64-bit one.
  EXPECT_EQ(sizeof(WNDCLASSEXA), query.windowClass.cbSize);
  EXPECT_EQ(static_cast<UINT>(CS_OWNDC), query.windowClass.style);
  EXPECT_EQ(&DummyGLWindow::windowProc, query.windowClass.lpfnWndProc);
  EXPECT_EQ(::GetModuleHandleA(nullptr), query.windowClass.hInstance);
  EXPECT_STREQ("DummyGLWindowClass", query.windowClass.lpszClassName);
  EXPECT_EQ(nullptr, query.windowClass.hCursor);

  // An assertion, not an expectation, because the next line indexes the first element.
  ASSERT_EQ(1u, ledger.counts().descriptorsChosen.size());
  const PIXELFORMATDESCRIPTOR& descriptor = ledger.counts().descriptorsChosen[0];
  EXPECT_EQ(40, descriptor.nSize);
  EXPECT_EQ(1, descriptor.nVersion);
  EXPECT_EQ(0x24u, descriptor.dwFlags);
  EXPECT_EQ(PFD_TYPE_RGBA, descriptor.iPixelType);
  EXPECT_EQ(24, descriptor.cColorBits);
  EXPECT_EQ(16, descriptor.cDepthBits);
  EXPECT_EQ(0, descriptor.cStencilBits);
  EXPECT_EQ(0, descriptor.cAlphaBits);

  // destroy sets the member to null, so the handle is copied first to ask the system about the
  // window afterwards.
  HWND window = query.window;
  query.destroy();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(nullptr, query.window);
  EXPECT_EQ(nullptr, query.deviceContext);
  EXPECT_EQ(nullptr, query.renderContext);
  EXPECT_EQ(nullptr, ::wglGetCurrentContext());
  EXPECT_EQ(1, ledger.counts().contextsCreated);
  EXPECT_EQ(1, ledger.counts().classesRegistered);
  EXPECT_TRUE(ledger.balanced());
}

// Both the context and its device context must come back, since wglMakeCurrent binds them as a
// pair. The second round reuses the same instance, which must save and restore the caller's pair
// again.
TEST_F(DummyGLWindowTest, LeavesTheCallersContextCurrentOnTheCallersDeviceContext) {
  TestGLWindow main;
  ASSERT_TRUE(main.makeCurrent());
  DummyGLWindow query;
  for (int use = 0; use < 2; ++use) {
    ASSERT_TRUE(query.create());
    EXPECT_EQ(main.context, query.previousContext);
    EXPECT_EQ(main.deviceContext, query.previousDeviceContext);
    EXPECT_EQ(query.renderContext, ::wglGetCurrentContext());
    query.destroy();
    EXPECT_EQ(main.context, ::wglGetCurrentContext());
    EXPECT_EQ(main.deviceContext, ::wglGetCurrentDC());
    EXPECT_NE(nullptr, ::glGetString(GL_VERSION)) << "the caller's context no longer works";
  }
}

// Both messages are posted before destroy posts its close request, so its pump meets them first.
// The second makes the main window's procedure throw; the exception must be held until the window,
// context and class are gone, and only then leave destroy.
TEST_F(DummyGLWindowTest, DestroyDispatchesTheThreadsOtherMessagesAndRethrowsAfterCleanUp) {
  TestGLWindow main;
  ASSERT_TRUE(main.makeCurrent());
  main.messageThatThrows = WM_APP + 2;
  DummyGLWindow query;
  ASSERT_TRUE(query.create());
  ::PostMessageA(main.window, WM_APP + 1, 0, 0);
  ::PostMessageA(main.window, WM_APP + 2, 0, 0);
  HWND window = query.window;
  EXPECT_THROW(query.destroy(), std::runtime_error);
  EXPECT_EQ(std::vector<UINT>({WM_APP + 1, WM_APP + 2}), main.messagesReceived);
  // Everything was taken down before the exception left.
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(nullptr, query.window);
  EXPECT_EQ(main.context, ::wglGetCurrentContext());
  // The exception is delivered once: a second destroy finds nothing to take down and nothing to
  // rethrow.
  EXPECT_NO_THROW(query.destroy());
}

// One fault and what create leaves in the instance when it strikes. checkFailingStep derives the
// expected clean-up from the two flags: SetPixelFormat, with true and false, means one close
// request posted and no context deleted.
struct FailingStep {
  LedgerFault fault;
  const char* name;
  bool windowMade;
  bool contextMade;
};

// In the order in which create reaches the steps. GetDC fails inside WM_CREATE, so CreateWindowExA
// itself returns null and no window counts as made. When wglMakeCurrent fails the context already
// exists, so destroy has to delete it.
const FailingStep kFailingSteps[] = {
    {LedgerFault::kRegisterClass, "class registration", false, false},
    {LedgerFault::kCreateWindow, "window creation", false, false},
    {LedgerFault::kGetDC, "GetDC in WM_CREATE", false, false},
    {LedgerFault::kSetPixelFormat, "SetPixelFormat", true, false},
    {LedgerFault::kCreateContext, "wglCreateContext", true, false},
    {LedgerFault::kMakeCurrent, "wglMakeCurrent", true, true},
};

// Runs create into the fault, checks what is left half made, has destroy undo it and then uses the
// same instance again. The caller's context, or null for none, must be current on entry and is
// expected back after each destroy.
void checkFailingStep(const FailingStep& step, HGLRC callerContext, HDC callerDeviceContext) {
  SCOPED_TRACE(step.name);
  DummyGLWindow query;
  {
    // The ledger ends with this block, so the create that follows it runs without the fault.
    ScopedPlatformLedger ledger(step.fault);
    EXPECT_FALSE(query.create());
    EXPECT_TRUE(ledger.faultFired());
    EXPECT_EQ(step.windowMade, query.window != nullptr);
    EXPECT_EQ(step.windowMade, query.deviceContext != nullptr);
    EXPECT_EQ(step.contextMade, query.renderContext != nullptr);
    EXPECT_FALSE(takeQuitMessage()) << "a quit message was left behind by the failed create";

    query.destroy();
    EXPECT_TRUE(ledger.balanced());
    // With no window there is nothing to close and no quit message would come, so a pump would
    // wait in GetMessageA for ever. Hence no close is posted and no message fetched in those
    // cases.
    EXPECT_EQ(step.windowMade ? 1 : 0, ledger.counts().closeMessagesPosted);
    EXPECT_EQ(step.windowMade, ledger.counts().messagesFetched > 0) << "pump ran or not";
    EXPECT_EQ(step.contextMade ? 1 : 0, ledger.counts().contextsDeleted);
    EXPECT_EQ(nullptr, query.window);
    EXPECT_EQ(nullptr, query.deviceContext);
    EXPECT_EQ(nullptr, query.renderContext);
    EXPECT_EQ(callerContext, ::wglGetCurrentContext());
    if (callerContext != nullptr) {
      EXPECT_EQ(callerDeviceContext, ::wglGetCurrentDC());
    }
    EXPECT_FALSE(queryClassRegistered());
    EXPECT_FALSE(takeQuitMessage());
  }
  // The instance is whole again: its next use succeeds.
  EXPECT_TRUE(query.create());
  query.destroy();
  EXPECT_EQ(callerContext, ::wglGetCurrentContext());
}

TEST_F(DummyGLWindowTest, EachFailingStepIsUndoneByDestroyWithNoContextCurrent) {
  for (const FailingStep& step : kFailingSteps) {
    checkFailingStep(step, nullptr, nullptr);
  }
}

TEST_F(DummyGLWindowTest, EachFailingStepIsUndoneByDestroyWithTheCallersContextCurrent) {
  TestGLWindow main;
  for (const FailingStep& step : kFailingSteps) {
    // Made current anew for each step, so that a step which fails to restore it doesn't spoil the
    // ones after it.
    ASSERT_TRUE(main.makeCurrent());
    checkFailingStep(step, main.context, main.deviceContext);
  }
}

// Both instances register the same class name, so the second is refused at its first step. Its
// destroy must then leave alone what it didn't make: the first one's class, window and current
// context.
TEST_F(DummyGLWindowTest, CreateFailsAtClassRegistrationWhileTheOtherInstanceIsReady) {
  ScopedPlatformLedger ledger;
  DummyGLWindow first;
  DummyGLWindow second;
  ASSERT_TRUE(first.create());
  EXPECT_FALSE(second.create());
  EXPECT_EQ(nullptr, second.window);
  EXPECT_EQ(0, ledger.counts().dummyGLWindowCreations - 1) << "the second made a window";
  // classRegistrations counts attempts, the refused one included, while classesRegistered counts
  // those that succeeded.
  EXPECT_EQ(2, ledger.counts().classRegistrations);
  second.destroy();
  // The first instance's window and context are untouched.
  EXPECT_TRUE(::IsWindow(first.window));
  EXPECT_EQ(first.renderContext, ::wglGetCurrentContext());
  EXPECT_NE(nullptr, ::glGetString(GL_VERSION));
  first.destroy();
  EXPECT_EQ(nullptr, ::wglGetCurrentContext());
  EXPECT_TRUE(ledger.balanced());
}

// The second create must add nothing: one class and one window are counted after both calls. The
// fault strikes only once, so after destroy the third create succeeds under the same ledger.
TEST_F(DummyGLWindowTest, PartlyMadeInstanceFailsItsNextCreateUntilDestroyed) {
  ScopedPlatformLedger ledger(LedgerFault::kSetPixelFormat);
  DummyGLWindow query;
  EXPECT_FALSE(query.create());
  EXPECT_FALSE(query.create());
  EXPECT_EQ(1, ledger.counts().classesRegistered);
  EXPECT_EQ(1, ledger.counts().dummyGLWindowCreations);
  query.destroy();
  EXPECT_TRUE(ledger.balanced());
  EXPECT_TRUE(query.create());
  query.destroy();
  EXPECT_TRUE(ledger.balanced());
}

// Windows sends WM_DESTROY to a window whose WM_CREATE refused it; Wine sends only WM_NCDESTROY.
// These two calls give the DummyGLWindow the Windows sequence.
HWND refusedWindow = nullptr;

// Keeps the handle because CreateWindowExA will return null for the refused window, leaving no
// other way to learn it.
HDC WINAPI refusingGetDC(HWND window) {
  refusedWindow = window;
  return nullptr;
}

HWND WINAPI windowsLikeCreateWindow(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                                    int x, int y, int width, int height, HWND parent, HMENU menu,
                                    HINSTANCE module, LPVOID parameter) {
  // Cleared first, so that a handle kept from an earlier call isn't taken for a refusal in this
  // one.
  refusedWindow = nullptr;
  HWND window = realPlatformCalls().CreateWindowExA(exStyle, className, title, style, x, y, width,
                                                    height, parent, menu, module, parameter);
  if (window == nullptr && refusedWindow != nullptr) {
    // Called directly, since the window no longer exists and a message sent to the handle would
    // not arrive.
    DummyGLWindow::windowProc(refusedWindow, WM_DESTROY, 0, 0);
  }
  return window;
}

TEST_F(DummyGLWindowTest, AWindowRefusedForWantOfADeviceContextLeavesNoQuitMessage) {
  ScopedPlatformLedger ledger;
  DummyGLWindow query;
  {
    ScopedOverride getDC(sys().GetDC, &refusingGetDC);
    ScopedOverride createWindow(sys().CreateWindowExA, &windowsLikeCreateWindow);
    EXPECT_FALSE(query.create());
  }
  // Shows that the refusal really happened; without it the checks below could pass for the wrong
  // reason.
  ASSERT_NE(nullptr, refusedWindow);
  EXPECT_FALSE(takeQuitMessage()) << "it would end the application's frame loop";
  query.destroy();
  EXPECT_FALSE(takeQuitMessage());
  EXPECT_EQ(0, ledger.counts().messagesFetched);
  EXPECT_TRUE(ledger.balanced());
  // A later DummyGLWindow still gets its own quit message, which its pump takes.
  ASSERT_TRUE(query.create());
  query.destroy();
  EXPECT_TRUE(ledger.balanced());
}

// A window of the test's own whose handling of one message asks the thread to quit, as the main
// window does when it is destroyed: its wParam is the code.
constexpr UINT kQuitWithCode = WM_APP + 7;

// PostQuitMessage only marks the thread as quitting: GetMessageA hands out the WM_QUIT once no
// posted messages are left. A WM_QUIT posted with PostThreadMessageA instead takes its place in
// the queue, so the cases below try both kinds.
LRESULT CALLBACK quittingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kQuitWithCode) {
    ::PostQuitMessage(static_cast<int>(wParam));
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

HWND makeQuittingWindow() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &quittingWindowProc;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "DummyGLWindowTestQuittingWindow";
  ::RegisterClassExA(&windowClass);
  return ::CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                           nullptr, nullptr, windowClass.hInstance, nullptr);
}

// What a case does once destroy() has posted the DummyGLWindow's close request, so that it lies
// behind that request in the queue.
HWND quittingWindow = nullptr;
enum class BehindTheClose { kNothing, kQuitRequest, kQuitMessage };
BehindTheClose behindTheClose = BehindTheClose::kNothing;

// Forwards the request first and posts the extra message second, which puts it behind the close.
// The extra posts call the system directly, so they don't come back through this function. It is
// installed as a plain function pointer, hence the globals that tell it what to do.
BOOL WINAPI postCloseAndMore(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const BOOL posted = realPlatformCalls().PostMessageA(window, message, wParam, lParam);
  if (message == WM_CLOSE && behindTheClose == BehindTheClose::kQuitRequest) {
    ::PostMessageA(quittingWindow, kQuitWithCode, 11, 0);
  } else if (message == WM_CLOSE && behindTheClose == BehindTheClose::kQuitMessage) {
    ::PostThreadMessageA(::GetCurrentThreadId(), WM_QUIT, 12, 0);
  }
  return posted;
}

// The application asked to quit, before the query or while its pump runs: the query takes only its
// own quit message and leaves the application's pending, with its code.
TEST_F(DummyGLWindowTest, LeavesTheApplicationsQuitPendingWithItsCode) {
  quittingWindow = makeQuittingWindow();
  ASSERT_NE(nullptr, quittingWindow);
  // The code is the wParam that must still be pending after destroy. For the case with 9, the
  // message lies ahead of the close, so the pump dispatches it, the quitting window asks to quit
  // with 9, and destroy must end with that quit still to be read.
  const struct {
    const char* name;
    void (*beforeCreate)();
    void (*beforeDestroy)();
    BehindTheClose behind;
    WPARAM code;
  } cases[] = {
      {"a quit request before the query", [] { ::PostQuitMessage(7); }, [] {},
       BehindTheClose::kNothing, 7},
      {"a quit request with code 0", [] { ::PostQuitMessage(0); }, [] {}, BehindTheClose::kNothing,
       0},
      {"a quit message before the query",
       [] { ::PostThreadMessageA(::GetCurrentThreadId(), WM_QUIT, 8, 0); }, [] {},
       BehindTheClose::kNothing, 8},
      {"a quit request from a message ahead of the close", [] {},
       [] { ::PostMessageA(quittingWindow, kQuitWithCode, 9, 0); }, BehindTheClose::kNothing, 9},
      {"a quit request from a message behind the close", [] {}, [] {}, BehindTheClose::kQuitRequest,
       11},
      {"a quit message behind the close", [] {}, [] {}, BehindTheClose::kQuitMessage, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    behindTheClose = c.behind;
    c.beforeCreate();
    DummyGLWindow query;
    ASSERT_TRUE(query.create());
    c.beforeDestroy();
    {
      ScopedOverride postMessage(sys().PostMessageA, &postCloseAndMore);
      query.destroy();
    }
    MSG quit = {};
    // Removing the message also clears the queue for the next case. For code 0 this result is what
    // counts, since the zeroed MSG would match the code even if nothing were found.
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(c.code, quit.wParam);
    EXPECT_FALSE(takeQuitMessage()) << "only the application's quit is left";
  }
  behindTheClose = BehindTheClose::kNothing;
  ::DestroyWindow(quittingWindow);
  ::UnregisterClassA("DummyGLWindowTestQuittingWindow", ::GetModuleHandleA(nullptr));
}

HDC WINAPI throwingGetDC(HWND) { throw std::runtime_error("GetDC threw"); }

// The throw happens inside WM_CREATE, yet create only returns false. The exception is kept and
// comes out of destroy, after which the instance can be used again.
TEST_F(DummyGLWindowTest, AnExceptionInItsWindowProcedureComesOutOfDestroy) {
  DummyGLWindow query;
  {
    ScopedOverride getDC(sys().GetDC, &throwingGetDC);
    EXPECT_FALSE(query.create());
  }
  EXPECT_EQ(nullptr, query.window);
  EXPECT_FALSE(takeQuitMessage());
  try {
    query.destroy();
    // Reached only when destroy returns normally, which is the failure this test looks for.
    ADD_FAILURE() << "destroy did not rethrow";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ("GetDC threw", error.what());
  }
  EXPECT_TRUE(query.create());
  query.destroy();
}

}  // namespace
}  // namespace velmora
