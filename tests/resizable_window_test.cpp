// The resizable main window on the real platform: its style and placement, every size onResize
// reports (sized by another process, maximised and restored, minimised, full screen and back, moved
// by a DPI change), the minimum client size, the content scale and the keyboard focus at start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/PlatformCalls.h"
#include "support/MessageSender.h"
#include "support/TestApplication.h"
#include "support/WindowSteps.h"

namespace velmora {
namespace {

constexpr LONG kSizingStyle = WS_THICKFRAME | WS_MAXIMIZEBOX;
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED

// The outer rectangle a client of `client` needs with the window's current style.
RECT outerFor(HWND window, POINT origin, Size client) {
  RECT rect = {origin.x, origin.y, origin.x + client.width, origin.y + client.height};
  ::AdjustWindowRectEx(&rect, static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE)));
  return rect;
}

std::vector<Size> reportedSizes(const TestApplication& app) {
  std::vector<Size> sizes;
  for (const TestApplication::Resize& resize : app.resizes) {
    sizes.push_back({resize.width, resize.height});
  }
  return sizes;
}

TEST(ResizableWindow, SizingFrameAndMaximiseBoxFromCreationAtTheSamePlace) {
  TestApplication app;
  app.resizable = true;
  ASSERT_TRUE(app.createMainWindow());
  const LONG style = ::GetWindowLongA(app.window, GWL_STYLE);
  EXPECT_EQ(0x06CA0000 | kSizingStyle, style & (0x06CA0000 | kSizingStyle));
  EXPECT_EQ(Size({960, 540}), clientSizeOf(app.window));
  const POINT origin = clientOrigin(app.window);
  EXPECT_EQ(480, origin.x);
  EXPECT_EQ(270, origin.y);
  EXPECT_EQ(960, app.clientWidth);
  EXPECT_EQ(540, app.clientHeight);
}

TEST(ResizableWindow, KeyboardFocusRightAfterStartWithEitherFrame) {
  for (const bool resizable : {false, true}) {
    SCOPED_TRACE(resizable ? "resizable" : "fixed");
    TestApplication app;
    app.resizable = resizable;
    HWND focused = nullptr;
    HWND foreground = nullptr;
    app.atRender = [&](TestApplication& a) {
      focused = ::GetFocus();
      foreground = ::GetForegroundWindow();
      a.requestClose(0);
    };
    EXPECT_EQ(0, app.run());
    EXPECT_EQ(app.window, focused);
    EXPECT_EQ(app.window, foreground);
  }
}

TEST(ResizableWindow, SizesSetByAnotherProcessAreReportedAndRendered) {
  TestApplication app;
  app.resizable = true;
  std::vector<Size> viewportSeen;
  const Size wanted[] = {{800, 600}, {1200, 700}, {321, 123}};
  std::vector<std::function<void(TestApplication&)>> steps;
  for (const Size& size : wanted) {
    steps.push_back([size](TestApplication& a) {
      const RECT outer = outerFor(a.window, {100, 80}, size);
      EXPECT_EQ(0, runMessageSender(hexText(reinterpret_cast<ULONG_PTR>(a.window)) + " place " +
                                    std::to_string(outer.left) + " " + std::to_string(outer.top) +
                                    " " + std::to_string(outer.right - outer.left) + " " +
                                    std::to_string(outer.bottom - outer.top)));
    });
    // The next frame renders at the new size: the default hook's viewport is the client area.
    steps.push_back([&viewportSeen](TestApplication& a) {
      viewportSeen.push_back({a.clientWidth, a.clientHeight});
    });
  }
  runSteps(app, steps);

  EXPECT_EQ((std::vector<Size>{wanted[0], wanted[1], wanted[2]}), reportedSizes(app));
  EXPECT_EQ((std::vector<Size>{wanted[0], wanted[1], wanted[2]}), viewportSeen);
  for (const TestApplication::Resize& resize : app.resizes) {
    // The fields already hold the size the hook is given.
    EXPECT_EQ(resize.width, resize.clientWidth);
    EXPECT_EQ(resize.height, resize.clientHeight);
  }
}

TEST(ResizableWindow, MaximiseAndRestoreAreReportedMinimiseIsNot) {
  TestApplication app;
  app.resizable = true;
  Size maximised = {};
  runSteps(app, {
                    [&](TestApplication& a) {
                      ::ShowWindow(a.window, SW_MAXIMIZE);
                      maximised = clientSizeOf(a.window);
                    },
                    [](TestApplication& a) { ::ShowWindow(a.window, SW_RESTORE); },
                    [](TestApplication& a) {
                      ::ShowWindow(a.window, SW_MINIMIZE);
                      ::ShowWindow(a.window, SW_RESTORE);
                    },
                });
  ASSERT_GT(maximised.width, 960);
  ASSERT_GT(maximised.height, 540);
  // The minimised window's 0 x 0 is never reported, and restoring it changed nothing.
  EXPECT_EQ((std::vector<Size>{maximised, {960, 540}}), reportedSizes(app));
}

TEST(ResizableWindow, FullScreenAndBackKeepTheStyleAndTheExactClientSize) {
  for (const bool resizable : {false, true}) {
    SCOPED_TRACE(resizable ? "resizable" : "fixed");
    TestApplication app;
    app.resizable = resizable;
    LONG framedStyle = 0;
    Size afterRoundTrip = {};
    LONG styleAfterRoundTrip = 0;
    std::vector<std::function<void(TestApplication&)>> steps;
    if (resizable) {
      // A size of the user's first: it is the one to come back to.
      steps.push_back([](TestApplication& a) {
        const RECT outer = outerFor(a.window, {200, 100}, {958, 538});
        ::SetWindowPos(a.window, nullptr, outer.left, outer.top, outer.right - outer.left,
                       outer.bottom - outer.top, SWP_NOZORDER);
      });
    }
    steps.push_back([&](TestApplication& a) {
      framedStyle = ::GetWindowLongA(a.window, GWL_STYLE);
      a.toggleFullScreen();
    });
    steps.push_back([](TestApplication& a) { a.toggleFullScreen(); });
    steps.push_back([&](TestApplication& a) {
      afterRoundTrip = clientSizeOf(a.window);
      styleAfterRoundTrip = ::GetWindowLongA(a.window, GWL_STYLE);
    });
    runSteps(app, steps);

    const Size framed = resizable ? Size{958, 538} : Size{960, 540};
    EXPECT_EQ(framed, afterRoundTrip);
    EXPECT_EQ(framedStyle, styleAfterRoundTrip);
    EXPECT_EQ(resizable ? kSizingStyle : 0, styleAfterRoundTrip & kSizingStyle);
    // One report a switch, with its final size.
    std::vector<Size> expected = {{1920, 1080}, framed};
    if (resizable) {
      expected.insert(expected.begin(), framed);
    }
    EXPECT_EQ(expected, reportedSizes(app));
  }
}

TEST(ResizableWindow, MinimumClientSizeHoldsWhenSizedSmaller) {
  const struct {
    std::int32_t minimumWidth, minimumHeight;
    Size asked, expected;
  } cases[] = {
      {640, 480, {200, 150}, {640, 480}},
      {640, 0, {200, 150}, {640, 150}},
      {0, 480, {200, 150}, {200, 480}},
      {640, 480, {800, 600}, {800, 600}},
      // Negative means none.
      {-640, -480, {200, 150}, {200, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimumWidth << " x " << c.minimumHeight);
    TestApplication app;
    app.resizable = true;
    app.minimumClientWidth = c.minimumWidth;
    app.minimumClientHeight = c.minimumHeight;
    Size seen = {};
    runSteps(app, {
                      [&](TestApplication& a) {
                        const RECT outer = outerFor(a.window, {100, 100}, c.asked);
                        ::SetWindowPos(a.window, nullptr, outer.left, outer.top,
                                       outer.right - outer.left, outer.bottom - outer.top,
                                       SWP_NOZORDER);
                        seen = clientSizeOf(a.window);
                      },
                  });
    EXPECT_EQ(c.expected, seen);
    EXPECT_EQ(c.expected, (Size{app.clientWidth, app.clientHeight}));
  }
}

TEST(ResizableWindow, MinMaxRecordRaisedOnlyByAPositiveMinimum) {
  TestApplication app;
  app.resizable = true;
  ASSERT_TRUE(app.createMainWindow());
  const RECT frame = outerFor(app.window, {0, 0}, {0, 0});
  const LONG frameWidth = frame.right - frame.left;
  const LONG frameHeight = frame.bottom - frame.top;
  const struct {
    std::int32_t minimumWidth, minimumHeight;
    LONG width, height;
  } cases[] = {
      {0, 0, 200, 200},
      {-5, -5, 200, 200},
      {640, 480, 640 + frameWidth, 480 + frameHeight},
      {640, -1, 640 + frameWidth, 200},
      // The system's own minimum is never lowered.
      {1, 1, 200, 200},
  };
  for (const auto& c : cases) {
    app.minimumClientWidth = c.minimumWidth;
    app.minimumClientHeight = c.minimumHeight;
    MINMAXINFO limits = {};
    limits.ptMinTrackSize = {200, 200};
    limits.ptMaxTrackSize = {5000, 4000};
    ::SendMessageA(app.window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(c.width, limits.ptMinTrackSize.x) << c.minimumWidth << " x " << c.minimumHeight;
    EXPECT_EQ(c.height, limits.ptMinTrackSize.y) << c.minimumWidth << " x " << c.minimumHeight;
    EXPECT_EQ(5000, limits.ptMaxTrackSize.x);
    EXPECT_EQ(4000, limits.ptMaxTrackSize.y);
  }
  // Without a record there is nothing to raise, and nothing is written.
  app.minimumClientWidth = 640;
  ::SendMessageA(app.window, WM_GETMINMAXINFO, 0, 0);
  EXPECT_TRUE(::IsWindow(app.window));
}

// The window's DPI as the platform reports it, scripted: the DPI GetDpiForWindow answers, or no
// such function (an older system).
std::optional<UINT> scriptedWindowDpi;
UINT WINAPI scriptedGetDpiForWindow(HWND) { return scriptedWindowDpi.value_or(0); }
FARPROC WINAPI lookUpScriptedDpi(HMODULE module, LPCSTR name) {
  if (reinterpret_cast<std::uintptr_t>(name) > 0xFFFF &&
      std::strcmp(name, "GetDpiForWindow") == 0) {
    return scriptedWindowDpi
               ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&scriptedGetDpiForWindow))
               : nullptr;
  }
  return realPlatformCalls().GetProcAddress(module, name);
}

class ScriptedWindowDpi {
 public:
  explicit ScriptedWindowDpi(std::optional<UINT> dpi) { scriptedWindowDpi = dpi; }
  ~ScriptedWindowDpi() { scriptedWindowDpi.reset(); }

 private:
  ScopedOverride<decltype(&::GetProcAddress)> lookUp_{sys().GetProcAddress, &lookUpScriptedDpi};
};

TEST(ResizableWindow, ContentScaleIsOneBeforeTheWindowAndAtTheDefaultDpi) {
  TestApplication app;
  EXPECT_EQ(1.0f, app.contentScale());
  ASSERT_TRUE(app.createMainWindow());
  // This test program declares no DPI awareness, so its window is at 96 DPI whatever the screen.
  EXPECT_EQ(1.0f, app.contentScale());
}

TEST(ResizableWindow, DpiChangeAppliesTheSuggestedRectangleAndReports) {
  TestApplication app;
  app.resizable = true;
  float scaleAfterChange = 0.0f;
  RECT placed = {};
  std::size_t reportsBeforeNull = 0;
  float scaleAfterNull = 0.0f;
  Size client = {};
  const RECT suggested = {300, 200, 300 + 1440 + 16, 200 + 810 + 39};
  // The scale follows the window's DPI as the platform reports it after each message.
  const ScriptedWindowDpi windowDpi(144);
  runSteps(app, {
                    [&](TestApplication& a) {
                      RECT rect = suggested;
                      ::SendMessageA(a.window, kDpiChanged, MAKEWPARAM(144, 144),
                                     reinterpret_cast<LPARAM>(&rect));
                      scaleAfterChange = a.contentScale();
                      ::GetWindowRect(a.window, &placed);
                    },
                    [&](TestApplication& a) {
                      reportsBeforeNull = a.resizes.size();
                      scriptedWindowDpi = 192;
                      ::SendMessageA(a.window, kDpiChanged, MAKEWPARAM(192, 192), 0);
                      scaleAfterNull = a.contentScale();
                    },
                    [&](TestApplication& a) {
                      // The same rectangle again: no new size, but the scale changed back.
                      scriptedWindowDpi = 96;
                      RECT rect = placed;
                      ::SendMessageA(a.window, kDpiChanged, MAKEWPARAM(96, 96),
                                     reinterpret_cast<LPARAM>(&rect));
                      client = clientSizeOf(a.window);
                    },
                });
  EXPECT_EQ(1.5f, scaleAfterChange);
  EXPECT_EQ(suggested.left, placed.left);
  EXPECT_EQ(suggested.top, placed.top);
  EXPECT_EQ(suggested.right, placed.right);
  EXPECT_EQ(suggested.bottom, placed.bottom);
  // The null rectangle changed nothing: no report, the scale stayed.
  EXPECT_EQ(1u, reportsBeforeNull);
  EXPECT_EQ(1.5f, scaleAfterNull);
  EXPECT_EQ(1.0f, app.contentScale());
  // Each applied change reported once, the second with the size it already had.
  EXPECT_EQ((std::vector<Size>{client, client}), reportedSizes(app));
}

TEST(ResizableWindow, DpiChangeScaleFromTheWindowsDpiOrACheckedMessage) {
  TestApplication app;
  app.resizable = true;
  ASSERT_TRUE(app.createMainWindow());
  const struct {
    const char* name;
    std::optional<UINT> windowDpi;
    WPARAM wParam;
    float scale;
  } cases[] = {
      {"the platform's DPI over the message's", 144, 0xFFFF, 1.5f},
      {"the platform's DPI over a plausible message", 192, MAKEWPARAM(144, 144), 2.0f},
      {"no platform answer: the message's", std::nullopt, MAKEWPARAM(144, 144), 1.5f},
      {"no platform answer, DPI out of range: unchanged", std::nullopt, 0xFFFF, 1.5f},
      {"no platform answer, halves differ: unchanged", std::nullopt, MAKEWPARAM(96, 144), 1.5f},
      {"the platform cannot tell: the message's", 0, MAKEWPARAM(120, 120), 1.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptedWindowDpi windowDpi(c.windowDpi);
    RECT rect = {};
    ::GetWindowRect(app.window, &rect);
    ::SendMessageA(app.window, kDpiChanged, c.wParam, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(c.scale, app.contentScale());
  }
}

// Any program can post or send the message; only the platform's own, sent within the window's
// thread, moves the window.
TEST(ResizableWindow, DpiChangeFromOutsideMovesNothing) {
  TestApplication app;
  app.resizable = true;
  const ScriptedWindowDpi windowDpi(144);
  RECT before = {};
  float scaleBefore = 0.0f;
  RECT afterPosted = {};
  RECT afterSent = {};
  float scaleAfterPosted = 0.0f;
  std::atomic<bool> sent{false};
  std::thread sender;
  // Far from the window and of another size, so that using it would show.
  RECT elsewhere = {50, 60, 50 + 700, 60 + 500};
  bool sentInTime = false;
  runSteps(app, {
                    [&](TestApplication& a) {
                      ::GetWindowRect(a.window, &before);
                      scaleBefore = a.contentScale();
                      scriptedWindowDpi = 192;
                      // A pointer into nothing, as another program would post it.
                      ::PostMessageA(a.window, kDpiChanged, 0x00900090, 0x12345678);
                    },
                    [&](TestApplication& a) {
                      // The loop has dispatched the posted message before this frame.
                      scaleAfterPosted = a.contentScale();
                      ::GetWindowRect(a.window, &afterPosted);
                      scriptedWindowDpi = 120;
                      const HWND target = a.window;
                      sender = std::thread([target, &elsewhere, &sent] {
                        ::SendMessageA(target, kDpiChanged, MAKEWPARAM(144, 144),
                                       reinterpret_cast<LPARAM>(&elsewhere));
                        ::SendMessageA(target, kDpiChanged, MAKEWPARAM(144, 144), 0x12345678);
                        sent = true;
                      });
                      // The sends are taken in here, as the loop would take them.
                      const auto deadline =
                          std::chrono::steady_clock::now() + std::chrono::seconds(60);
                      while (!sent && std::chrono::steady_clock::now() < deadline) {
                        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_SENDMESSAGE);
                        MSG peeked;
                        ::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
                      }
                      sentInTime = sent;
                      sender.join();
                      ::GetWindowRect(a.window, &afterSent);
                    },
                });
  ASSERT_TRUE(sentInTime);
  // Posted: nothing read, not even the window's DPI.
  EXPECT_EQ(1.5f, scaleBefore);
  EXPECT_EQ(scaleBefore, scaleAfterPosted);
  EXPECT_TRUE(::EqualRect(&before, &afterPosted));
  // Sent from another thread: the scale follows the window's DPI, the rectangle is not used.
  EXPECT_EQ(1.25f, app.contentScale());
  EXPECT_TRUE(::EqualRect(&before, &afterSent));
}

}  // namespace
}  // namespace velmora
