// Window control on the real platform: the first size and place, the maximum size, the size,
// place, state, focus, attention and icon members, the window events (focus, minimise, maximise,
// move, close requests, pointer moves and leaves, drops), cursor shapes, custom cursors and the
// pointer's position, the wait-mode timeout and the compatibility context.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GL3Application.h"
#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"
#include "support/TestApplication.h"
#include "support/WindowSteps.h"
#include "wgl/ExtensionRegistry.h"

namespace velmora {
namespace {

// Records every window event hook.
class EventApplication : public TestApplication {
 public:
  // Focus, state, close and pointer events share this one list, so a test can check their order
  // against each other; moves and drops are kept apart because they carry data.
  std::vector<std::string> events;
  // While true, onCloseRequest answers false, which keeps the window open when something asks it
  // to close.
  bool keepOpen = false;

  void onFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
  void onMinimize(bool minimized) override {
    events.push_back(minimized ? "minimize" : "unminimize");
  }
  void onMaximize(bool maximized) override {
    events.push_back(maximized ? "maximize" : "unmaximize");
  }
  // Stored apart from events, as points, so that tests can compare the coordinates of the last
  // move directly.
  void onMove(int x, int y) override { moves.push_back({x, y}); }
  bool onCloseRequest() override {
    events.push_back("close request");
    return !keepOpen;
  }
  // The coordinates become part of the text: a move to 10, 20 is recorded as "move 10,20", so one
  // string comparison checks both the event and its position.
  void onMouseMove(int x, int y) override {
    events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void onMouseEnter(bool entered) override { events.push_back(entered ? "enter" : "leave"); }
  // Counts the calls separately from the paths, so two files in one drop give drops 1 and two
  // entries in dropped. Each path is copied into a std::string, so nothing here depends on the
  // caller's array after the hook returns.
  void onDrop(int count, const char* const* paths, int x, int y) override {
    ++drops;
    for (int i = 0; i < count; ++i) {
      dropped.push_back(paths[i]);
    }
    dropPoint = {x, y};
  }

  std::vector<POINT> moves;
  std::vector<std::string> dropped;
  // Starts at a point that none of the drops in these tests uses, so a hook that did not run
  // cannot look like a correct one.
  POINT dropPoint = {-1, -1};
  int drops = 0;

  bool saw(const std::string& event) const {
    for (const std::string& e : events) {
      if (e == event) {
        return true;
      }
    }
    return false;
  }
};

// Creates the main window without running the loop and measures the real client area. The expected
// places assume a 1920 by 1080 screen: a centred 960 by 540 client starts at (1920 - 960) / 2 =
// 480 and (1080 - 540) / 2 = 270.
TEST(WindowControl, InitialSizeAndPlace) {
  // Zero in either dimension selects the default size as a whole: the fourth row asks for 0 by 600
  // and gets 960 by 540, not 960 by 600. Each axis is centred independently. In the last row the
  // cap of 700 applies before centring, so x is (1920 - 700) / 2 = 610, not 560.
  const struct {
    std::int32_t width, height, x, y;
    std::int32_t maximumWidth;
    LONG expectedX, expectedY, expectedWidth, expectedHeight;
  } cases[] = {
      {0, 0, kCentred, kCentred, 0, 480, 270, 960, 540},
      {800, 600, kCentred, kCentred, 0, 560, 240, 800, 600},
      {800, 600, 100, 50, 0, 100, 50, 800, 600},
      {0, 600, 30, kCentred, 0, 30, 270, 960, 540},
      {800, 600, kCentred, 40, 700, 610, 40, 700, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " at " << c.x << ", " << c.y);
    TestApplication app;
    app.initialClientWidth = c.width;
    app.initialClientHeight = c.height;
    app.initialClientX = c.x;
    app.initialClientY = c.y;
    app.maximumClientWidth = c.maximumWidth;
    // Of these rows, just the one that sets a maximum width gets a resizable window.
    app.resizable = c.maximumWidth > 0;
    ASSERT_TRUE(app.createMainWindow());
    const Size size = clientSizeOf(app.window);
    const POINT origin = clientOrigin(app.window);
    EXPECT_EQ(c.expectedWidth, size.width);
    EXPECT_EQ(c.expectedHeight, size.height);
    EXPECT_EQ(c.expectedX, origin.x);
    EXPECT_EQ(c.expectedY, origin.y);
    // The size the application reports has to agree with the one measured from the window, even
    // where the maximum reduced the request.
    EXPECT_EQ(c.expectedWidth, app.clientWidth);
    EXPECT_EQ(POINT(origin).x, app.clientPosition().x);
    EXPECT_EQ(POINT(origin).y, app.clientPosition().y);
  }
}

// No window is created here. The members with a result have to report failure or a neutral value,
// and those without one simply have to return.
TEST(WindowControl, MembersRefuseBadInputAndWorkWithoutAWindow) {
  TestApplication app;
  EXPECT_FALSE(app.setClientSize(100, 100));
  EXPECT_FALSE(app.setClientPosition(10, 10));
  EXPECT_EQ(0, app.clientPosition().x);
  EXPECT_FALSE(app.isMinimized());
  EXPECT_FALSE(app.isMaximized());
  app.minimizeWindow();
  app.maximizeWindow();
  app.restoreWindow();
  app.focusWindow();
  app.requestAttention();
  // Four bytes match the 1 by 1 size passed below, so the missing window is what the refusal is
  // about.
  const std::uint8_t pixel[4] = {1, 2, 3, 255};
  EXPECT_FALSE(app.setWindowIcon(1, 1, pixel));
}

// The steps run in order on one window and build on each other: the size left by the first is
// still there when the refused sizes are checked. No minimum height is set, so the limits in force
// are width 200 to 1000 and height up to 700.
TEST(WindowControl, SizePlaceAndLimits) {
  TestApplication app;
  app.resizable = true;
  app.minimumClientWidth = 200;
  app.maximumClientWidth = 1000;
  app.maximumClientHeight = 700;
  runSteps(app, {
                    [](TestApplication& a) {
                      EXPECT_TRUE(a.setClientSize(640, 480));
                      EXPECT_EQ(640, clientSizeOf(a.window).width);
                      EXPECT_EQ(480, clientSizeOf(a.window).height);
                      // Limits hold for the program's own requests too.
                      EXPECT_TRUE(a.setClientSize(50, 5000));
                      // A request outside the limits is clamped and still succeeds: width 50 is
                      // raised to 200 and height 5000 is cut to 700.
                      EXPECT_EQ(200, clientSizeOf(a.window).width);
                      EXPECT_EQ(700, clientSizeOf(a.window).height);
                      // A zero or negative dimension is refused outright instead of being raised
                      // to the minimum.
                      for (const auto& bad : {std::pair{0, 100}, {100, 0}, {-1, -1}}) {
                        EXPECT_FALSE(a.setClientSize(bad.first, bad.second));
                      }
                      // The refused calls must leave the size from the last accepted request
                      // untouched.
                      EXPECT_EQ(200, clientSizeOf(a.window).width);
                    },
                    [](TestApplication& a) {
                      // The position is that of the client area's top left corner on the screen,
                      // not of the outer frame, so it is compared with the measured client origin.
                      EXPECT_TRUE(a.setClientPosition(123, 77));
                      EXPECT_EQ(123, clientOrigin(a.window).x);
                      EXPECT_EQ(77, clientOrigin(a.window).y);
                      EXPECT_EQ(123, a.clientPosition().x);
                      EXPECT_EQ(77, a.clientPosition().y);
                    },
                    [](TestApplication& a) {
                      // The user's sizing is held to the maximum as well.
                      RECT outer = {0, 0, 1500, 900};
                      ::AdjustWindowRectEx(
                          &outer, static_cast<DWORD>(::GetWindowLongA(a.window, GWL_STYLE)), FALSE,
                          static_cast<DWORD>(::GetWindowLongA(a.window, GWL_EXSTYLE)));
                      ::SetWindowPos(a.window, nullptr, 0, 0, outer.right - outer.left,
                                     outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
                      // The frame was sized for a 1500 by 900 client and set through the platform
                      // directly, past setClientSize, so this shows that the window itself
                      // enforces the limits.
                      EXPECT_EQ(1000, clientSizeOf(a.window).width);
                      EXPECT_EQ(700, clientSizeOf(a.window).height);
                    },
                    [](TestApplication& a) {
                      // Full screen owns the size and place, so both setters refuse until the
                      // second toggle returns to windowed mode.
                      a.toggleFullScreen();
                      EXPECT_FALSE(a.setClientSize(300, 300));
                      EXPECT_FALSE(a.setClientPosition(0, 0));
                      a.toggleFullScreen();
                    },
                });
  ASSERT_FALSE(app.resizes.empty());
  // The first resize on record must be the request for 640; an entry for the window's creation
  // ahead of it would fail here.
  EXPECT_EQ(640, app.resizes.front().width);
}

// Drives the window through maximised, minimised, back to maximised and then normal, checking the
// state queries on the way and the order of the events at the end.
TEST(WindowControl, StatesAndTheirEvents) {
  EventApplication app;
  app.resizable = true;
  bool minimizedSeen = false, maximizedSeen = false, restoredSeen = true;
  runSteps(app, {
                    [&](TestApplication& a) {
                      a.maximizeWindow();
                      maximizedSeen = a.isMaximized() && !a.isMinimized();
                    },
                    [&](TestApplication& a) {
                      // The window is minimised from the maximised state, so this restore brings
                      // it back to maximised. That is why the next step restores once more to
                      // reach the normal state.
                      a.minimizeWindow();
                      minimizedSeen = a.isMinimized();
                      a.restoreWindow();
                    },
                    [&](TestApplication& a) {
                      a.restoreWindow();
                      restoredSeen = !a.isMaximized() && !a.isMinimized();
                    },
                });
  EXPECT_TRUE(maximizedSeen);
  EXPECT_TRUE(minimizedSeen);
  EXPECT_TRUE(restoredSeen);
  std::vector<std::string> states;
  for (const std::string& e : app.events) {
    // The fragment "imize" occurs in all four state events and in none of the others, so focus
    // changes and moves of the real pointer drop out before the comparison.
    if (e.find("imize") != std::string::npos) {
      states.push_back(e);
    }
  }
  // Coming back from minimised to maximised yields "unminimize" alone, with no second "maximize",
  // because the window counted as maximised throughout.
  EXPECT_EQ((std::vector<std::string>{"maximize", "minimize", "unminimize", "unmaximize"}), states);
  EXPECT_TRUE(app.saw("focus"));
}

TEST(WindowControl, MovesReportTheClientCorner) {
  EventApplication app;
  runSteps(app, {[](TestApplication& a) { EXPECT_TRUE(a.setClientPosition(40, 60)); }});
  // Stops the test before back() would be called on an empty vector. The last move is the one
  // compared, so earlier ones do no harm.
  ASSERT_FALSE(app.moves.empty());
  EXPECT_EQ(40, app.moves.back().x);
  EXPECT_EQ(60, app.moves.back().y);
}

TEST(WindowControl, CloseRequestsAskTheApplicationUnlessItAskedItself) {
  EventApplication app;
  // Stays set for the whole run, so the window closing at the end also shows that requestClose is
  // not subject to the hook's answer.
  app.keepOpen = true;
  bool stillThere = false;
  runSteps(app, {
                    [](TestApplication& a) { ::SendMessageA(a.window, WM_CLOSE, 0, 0); },
                    [&](TestApplication& a) { stillThere = ::IsWindow(a.window) != FALSE; },
                });
  // Taken in the step after the sent WM_CLOSE, so the refusal has already had its effect.
  EXPECT_TRUE(stillThere);
  // The one request was the sent one; requestClose's closed the window without asking.
  EXPECT_EQ(1, std::count(app.events.begin(), app.events.end(), std::string("close request")));
  // The application still holds the old handle value after the run; the platform no longer knows
  // it as a window.
  EXPECT_FALSE(::IsWindow(app.window));
}

TEST(WindowControl, PointerMovesEntriesAndLeaves) {
  EventApplication app;
  runSteps(app, {
                    [](TestApplication& a) {
                      ::SendMessageA(a.window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
                      ::SendMessageA(a.window, WM_MOUSEMOVE, 0, MAKELPARAM(11, 21));
                      ::SendMessageA(a.window, WM_MOUSELEAVE, 0, 0);
                      // Captured outside: a move, never an entry.
                      ::SendMessageA(a.window, WM_MOUSEMOVE, 0, MAKELPARAM(-5, 3000));
                    },
                });
  // Sent messages run the procedure at once, so nothing the real pointer does comes between them;
  // the real pointer may have entered before.
  const auto first = std::find(app.events.begin(), app.events.end(), std::string("move 10,20"));
  // Skips whatever the real pointer did before the scripted messages, and stops the test before
  // the iterator is used if the first move is missing.
  ASSERT_NE(app.events.end(), first);
  // std::find returns the end of its range, here first, when nothing matches, so inequality means
  // that an "enter" came before the first scripted move.
  EXPECT_NE(first, std::find(app.events.begin(), first, std::string("enter")));
  // Guards the range built below, which reads four entries from first on.
  ASSERT_GE(app.events.end() - first, 4);
  // The second move follows the first with no further "enter", and the move after the leave brings
  // none either. The -5 travels as 0xFFFB in the low 16 bits of LPARAM, so the coordinates must be
  // read as signed.
  EXPECT_EQ((std::vector<std::string>{"move 10,20", "move 11,21", "leave", "move -5,3000"}),
            std::vector<std::string>(first, first + 4));
}

// A drop record as the shell makes it: the header, then NUL-terminated UTF-16 paths and one more
// NUL.
HDROP makeDrop(const std::vector<std::wstring>& paths, POINT point) {
  // Starts at one for the NUL that ends the list; each path adds its length and its own NUL. For
  // C:\b.txt that is 1 + 8 + 1 = 10 characters, or 20 bytes after the header.
  std::size_t chars = 1;
  for (const std::wstring& path : paths) {
    chars += path.size() + 1;
  }
  // The block is zeroed, so the closing NUL of the list is there without being written. A movable
  // block has to be locked to get a pointer to it.
  const HGLOBAL memory =
      ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
  // The offset of the paths from the start of the block; it has to agree with header + 1 below,
  // where they are written.
  header->pFiles = sizeof(DROPFILES);
  header->pt = point;
  header->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(header + 1);
  for (const std::wstring& path : paths) {
    // The extra character copies each path's terminating NUL, and the step after it moves past
    // that NUL to where the next path begins.
    std::memcpy(text, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    text += path.size() + 1;
  }
  ::GlobalUnlock(memory);
  // The caller gets an unlocked block. The tests free the records that the window turns down and
  // leave the accepted one to the receiver.
  return static_cast<HDROP>(memory);
}

// Sends one genuine record and three forged ones to the same window. SendMessageA returns after
// the window has handled the message, so each forged block can be freed straight afterwards.
TEST(WindowControl, DroppedFilesArriveAsUtf8WithTheirPoint) {
  EventApplication app;
  app.acceptDroppedFiles = true;
  LONG exStyle = 0;
  runSteps(app, {[&](TestApplication& a) {
             // Read during the run, while the window still exists; the check comes after it.
             exStyle = ::GetWindowLongA(a.window, GWL_EXSTYLE);
             ::SendMessageA(a.window, WM_DROPFILES,
                            reinterpret_cast<WPARAM>(
                                makeDrop({L"C:\\a.txt", L"C:\\\x0416\x20AC.png"}, {12, 34})),
                            0);
             // Forged handles, as any program can post: a number, a block too short for the
             // header, one whose paths would start past its end. Nothing arrives, nothing is read
             // through them.
             ::SendMessageA(a.window, WM_DROPFILES, 0x7FFFFFFF, 0);
             const HGLOBAL tiny = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
             ::SendMessageA(a.window, WM_DROPFILES, reinterpret_cast<WPARAM>(tiny), 0);
             ::GlobalFree(tiny);
             const HDROP pastEnd = makeDrop({L"C:\\b.txt"}, {0, 0});
             // Offset 65536 lies far beyond this block, for which 20 bytes of header and 20 bytes
             // of text were requested.
             static_cast<DROPFILES*>(::GlobalLock(pastEnd))->pFiles = 0x10000;
             ::GlobalUnlock(pastEnd);
             ::SendMessageA(a.window, WM_DROPFILES, reinterpret_cast<WPARAM>(pastEnd), 0);
             ::GlobalFree(pastEnd);
           }});
  EXPECT_NE(0, exStyle & WS_EX_ACCEPTFILES);
  // Two files in one record make a single call, and the forged handles add none.
  EXPECT_EQ(1, app.drops);
  // Checks the conversion from UTF-16 with characters of different lengths: U+0416 becomes the two
  // bytes D0 96 and U+20AC the three bytes E2 82 AC.
  EXPECT_EQ((std::vector<std::string>{"C:\\a.txt", "C:\\\xD0\x96\xE2\x82\xAC.png"}), app.dropped);
  EXPECT_EQ(12, app.dropPoint.x);
  EXPECT_EQ(34, app.dropPoint.y);
}

// Sends a well-formed record, so the option being off is what has to keep the paths from arriving.
TEST(WindowControl, DropsAreIgnoredWithoutTheOption) {
  EventApplication app;
  runSteps(app, {[](TestApplication& a) {
             const HDROP drop = makeDrop({L"C:\\a.txt"}, {1, 1});
             ::SendMessageA(a.window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
             ::GlobalFree(drop);
             // A forged handle is no record: nothing arrives, nothing breaks.
             ::SendMessageA(a.window, WM_DROPFILES, 0, 0);
           }});
  EXPECT_TRUE(app.dropped.empty());
}

HCURSOR cursorSet = nullptr;
// Notes the cursor that the framework passes through the platform table and then forwards the
// call, so the real cursor still changes.
HCURSOR WINAPI recordSetCursor(HCURSOR cursor) {
  cursorSet = cursor;
  return realPlatformCalls().SetCursor(cursor);
}

TEST(WindowControl, CursorShapesAndCustomCursorsOverTheClient) {
  TestApplication app;
  std::vector<std::uint8_t> pixels(32 * 32 * 4, 255);
  // The system's hand is a shared cursor, which LoadCursorA returns under the same handle each
  // time, so handles can be compared to tell which shape was set.
  HCURSOR hand = ::LoadCursorA(nullptr, IDC_HAND);
  HCURSOR afterShape = nullptr, afterCustom = nullptr, afterArrow = nullptr;
  bool overCaptionForwarded = false;
  runSteps(app, {[&](TestApplication& a) {
             const ScopedOverride<decltype(PlatformCalls::SetCursor)> record(sys().SetCursor,
                                                                             &recordSetCursor);
             mouse.setCursorShape(CursorShape::kHand);
             // Cleared after the shape is chosen, so that what is recorded next comes from the
             // WM_SETCURSOR message and not from setCursorShape itself.
             cursorSet = nullptr;
             // TRUE tells the platform that the cursor has been set and stops further processing.
             EXPECT_EQ(TRUE,
                       ::SendMessageA(a.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(a.window),
                                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
             afterShape = cursorSet;
             cursorSet = nullptr;
             ::SendMessageA(a.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(a.window),
                            MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
             // Over the caption the frame's own cursor applies. Nothing recorded, or any cursor
             // but the hand, passes.
             overCaptionForwarded = cursorSet != hand;

             // One bad argument per call: no pixels, zero width, width 257, and a hot spot outside
             // the picture. For a width of 32 the columns are 0 to 31, so x = 32 is already
             // outside.
             EXPECT_FALSE(mouse.setCustomCursor(32, 32, nullptr, 0, 0));
             EXPECT_FALSE(mouse.setCustomCursor(0, 32, pixels.data(), 0, 0));
             EXPECT_FALSE(mouse.setCustomCursor(257, 32, pixels.data(), 0, 0));
             EXPECT_FALSE(mouse.setCustomCursor(32, 32, pixels.data(), 32, 0));
             EXPECT_FALSE(mouse.setCustomCursor(32, 32, pixels.data(), 0, -1));
             ASSERT_TRUE(mouse.setCustomCursor(32, 32, pixels.data(), 3, 4));
             ::SendMessageA(a.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(a.window),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
             afterCustom = cursorSet;
             ICONINFO info = {};
             // GetIconInfo hands out copies of the two bitmaps, which the caller must delete. A
             // false fIcon marks a cursor, for which the hot spot is meaningful.
             ASSERT_TRUE(::GetIconInfo(afterCustom, &info));
             EXPECT_FALSE(info.fIcon);
             EXPECT_EQ(3u, info.xHotspot);
             EXPECT_EQ(4u, info.yHotspot);
             ::DeleteObject(info.hbmMask);
             ::DeleteObject(info.hbmColor);

             // The arrow is the class cursor again: WM_SETCURSOR goes on to the default.
             mouse.setCursorShape(CursorShape::kArrow);
             cursorSet = nullptr;
             ::SendMessageA(a.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(a.window),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
             afterArrow = cursorSet;
           }});
  EXPECT_EQ(hand, afterShape);
  EXPECT_TRUE(overCaptionForwarded);
  EXPECT_NE(nullptr, afterCustom);
  EXPECT_NE(hand, afterCustom);
  // Null means that the framework made no call through the table; the default window procedure
  // sets the class cursor without it.
  EXPECT_EQ(nullptr, afterArrow);
}

TEST(WindowControl, CursorPositionAndTheLockPutsThePointerBack) {
  TestApplication app;
  POINT placed = {}, afterLock = {}, afterUnlock = {};
  POINT origin = {};
  bool refusedInactive = true;
  runSteps(app, {
                    [&](TestApplication& a) {
                      origin = clientOrigin(a.window);
                      // Takes client coordinates: the pointer should land at the client origin
                      // plus (30, 40) on the screen, which is the place the lock has to bring back
                      // later.
                      ASSERT_TRUE(mouse.setCursorPosition(30, 40));
                      ::GetCursorPos(&placed);
                    },
                    [&](TestApplication&) { mouse.setCursorMode(CursorMode::kLocked); },
                    [&](TestApplication& a) {
                      // The pointer somewhere else meanwhile, as the lock or the user put it.
                      const POINT elsewhere = {clientOrigin(a.window).x + 200,
                                               clientOrigin(a.window).y + 100};
                      ::SetCursorPos(elsewhere.x, elsewhere.y);
                      ::GetCursorPos(&afterLock);
                      // Leaving the locked mode returns the pointer to where it stood before the
                      // lock, not to the place it was moved to in between.
                      mouse.setCursorMode(CursorMode::kNormal);
                      ::GetCursorPos(&afterUnlock);
                    },
                });
  // The run is over and the window is gone, so there is no client area to place the pointer in.
  refusedInactive = !mouse.setCursorPosition(1, 1);
  EXPECT_EQ(origin.x + 30, placed.x);
  EXPECT_EQ(origin.y + 40, placed.y);
  // Confirms that the pointer really was elsewhere; otherwise its return to the first place would
  // prove nothing.
  EXPECT_EQ(origin.x + 200, afterLock.x);
  EXPECT_EQ(placed.x, afterUnlock.x);
  EXPECT_EQ(placed.y, afterUnlock.y);
  EXPECT_TRUE(refusedInactive);
}

TEST(WindowControl, IconFromPixelsAndBack) {
  TestApplication app;
  // A 16 by 16 picture at four bytes a pixel; the loop fills the first and the last byte of each
  // pixel.
  std::vector<std::uint8_t> pixels(16 * 16 * 4, 0);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 255;
    pixels[i + 3] = 255;
  }
  // A non-null start value for reset, so the null expected at the end must have come from the
  // window.
  HICON set = nullptr, reset = reinterpret_cast<HICON>(1);
  runSteps(app, {[&](TestApplication& a) {
             // Zero width with pixels present is an error, unlike the call with 0, 0 and a null
             // pointer further down, which asks for the icon to be removed.
             EXPECT_FALSE(a.setWindowIcon(0, 16, pixels.data()));
             EXPECT_FALSE(a.setWindowIcon(16, 300, pixels.data()));
             ASSERT_TRUE(a.setWindowIcon(16, 16, pixels.data()));
             // Asks the window itself which large icon it holds, so the check does not rely on the
             // framework's own record.
             set = reinterpret_cast<HICON>(::SendMessageA(a.window, WM_GETICON, ICON_BIG, 0));
             ICONINFO info = {};
             ASSERT_TRUE(::GetIconInfo(set, &info));
             EXPECT_TRUE(info.fIcon);
             BITMAP colour = {};
             ::GetObjectA(info.hbmColor, sizeof colour, &colour);
             EXPECT_EQ(16, colour.bmWidth);
             ::DeleteObject(info.hbmMask);
             ::DeleteObject(info.hbmColor);
             // Replaced: the first one is destroyed, the second shows.
             ASSERT_TRUE(a.setWindowIcon(16, 16, pixels.data()));
             // The platform no longer recognises the first handle, which shows that replacing an
             // icon releases the previous one. From here on the old handle is just a value to
             // compare.
             EXPECT_FALSE(::GetIconInfo(set, &info));
             ASSERT_TRUE(a.setWindowIcon(0, 0, nullptr));
             reset = reinterpret_cast<HICON>(::SendMessageA(a.window, WM_GETICON, ICON_BIG, 0));
           }});
  EXPECT_NE(nullptr, set);
  EXPECT_EQ(nullptr, reset);
}

FLASHWINFO flashed;
int flashes = 0;
BOOL WINAPI recordFlash(PFLASHWINFO info) {
  // Copies the structure, since the pointer belongs to the caller and the test reads the contents
  // after the run.
  flashed = *info;
  ++flashes;
  return realPlatformCalls().FlashWindowEx(info);
}

TEST(WindowControl, AttentionAndFocusAskThePlatform) {
  TestApplication app;
  const ScopedOverride<decltype(PlatformCalls::FlashWindowEx)> record(sys().FlashWindowEx,
                                                                      &recordFlash);
  HWND foreground = nullptr;
  runSteps(app, {[&](TestApplication& a) {
             a.requestAttention();
             a.focusWindow();
             foreground = ::GetForegroundWindow();
           }});
  EXPECT_EQ(1, flashes);
  EXPECT_EQ(app.window, flashed.hwnd);
  // Both the caption and the taskbar button flash, and go on until the window comes to the
  // foreground.
  EXPECT_EQ(static_cast<DWORD>(FLASHW_ALL | FLASHW_TIMERNOFG), flashed.dwFlags);
  EXPECT_EQ(app.window, foreground);
}

// Passes on both kinds of driver: the request must succeed exactly when the extension is listed.
TEST(WindowControl, AdaptiveSyncOnlyWhereTheDriverListsIt) {
  TestApplication app;
  // The two flags start out different, so the final comparison fails if the hook that sets them
  // does not run.
  bool answered = true;
  bool listed = false;
  app.atInit = [&](TestApplication& a) {
    listed = hasExtension("WGL_EXT_swap_control_tear");
    // A negative interval asks for adaptive synchronisation, which depends on the extension looked
    // up just before.
    answered = a.setSwapInterval(-1);
  };
  app.closeAfterUpdates = 1;
  EXPECT_EQ(0, app.run());
  EXPECT_EQ(listed, answered);
}

DWORD timeouts = 0;
DWORD WINAPI countTimeouts(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wake,
                           DWORD flags) {
  // The real wait runs with the caller's arguments, and its result is returned unchanged; just the
  // waits that ended by running out of time are counted.
  const DWORD result =
      realPlatformCalls().MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wake, flags);
  if (result == WAIT_TIMEOUT) {
    ++timeouts;
  }
  return result;
}

TEST(WindowControl, WaitModeTimeoutRunsFramesWithoutMessages) {
  TestApplication app;
  app.waitForEvents = true;
  // Each idle wait ends after 20 ms, so 30 frames brought by timeouts alone take about 0.6 s.
  app.waitTimeoutSeconds = 0.02;
  const ScopedOverride<decltype(PlatformCalls::MsgWaitForMultipleObjectsEx)> count(
      sys().MsgWaitForMultipleObjectsEx, &countTimeouts);
  timeouts = 0;
  int renders = 0;
  app.atRender = [&renders](TestApplication& a) {
    // Frames that only the timeout can bring, well past the start's messages.
    if (++renders == 30) {
      a.requestClose(0);
    }
  };
  EXPECT_EQ(0, app.run());
  EXPECT_FALSE(app.overran());
  // Of the 30 frames, up to 20 may come from messages, which allows for the start and for stray
  // events on a busy desktop.
  EXPECT_GE(timeouts, 10u);
}

TEST(WindowControl, CompatibilityContextRunsFixedFunctionCalls) {
  TestApplication app;
  app.compatibilityContext = true;
  std::string version;
  // Error and profile start at values that the checks reject, so a hook that did not run cannot
  // pass.
  GLenum error = 1;
  GLint profile = -1;
  app.atInit = [&](TestApplication& a) {
    version = a.glVersionString();
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadIdentity();
    ::glBegin(GL_TRIANGLES);
    ::glVertex2f(0, 0);
    ::glEnd();
    // Read after glEnd, because glGetError is not allowed between glBegin and glEnd, and before
    // the profile query, so it covers the fixed-function calls. A core profile would report an
    // invalid operation for them.
    error = ::glGetError();
    ::glGetIntegerv(0x9126, &profile);  // GL_CONTEXT_PROFILE_MASK
  };
  app.closeAfterUpdates = 1;
  EXPECT_EQ(0, app.run());
  EXPECT_NE(std::string::npos, version.find("Compatibility")) << version;
  EXPECT_EQ(0u, error);
  EXPECT_EQ(2, profile);  // the compatibility bit
  EXPECT_EQ(6, app.createdGLVersion);
}

}  // namespace
}  // namespace velmora
