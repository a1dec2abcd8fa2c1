// The clipboard's text as UTF-8 against the real clipboard: round trips of text beyond ASCII, with
// this process and with a second one; null and malformed UTF-8 refused with the clipboard left as
// it was; refusals of the platform, made through the table, that leave nothing held; blocks from
// other programs that do not end where they should; the owner window it is opened with; a
// clipboard another thread holds open; and text promised for later by an owner that may hang.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "clipboard/Clipboard.h"
#include "platform/PlatformCalls.h"
#include "support/PlatformCallTrace.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

// a, e acute, the euro sign, Cyrillic zhe, a grinning face (outside the Basic Multilingual Plane).
constexpr char kMixedText[] = "a\xC3\xA9\xE2\x82\xAC\xD0\x96z\xF0\x9F\x98\x80";

std::string hexOf(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : text) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

// Runs the clipboard peer built beside this program and returns its exit code.
DWORD runPeer(const std::string& mode, const std::string& text) {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string program = path;
  program = program.substr(0, program.find_last_of("\\/") + 1) + "clipboard_peer.exe";
  std::string commandLine = "\"" + program + "\" " + mode + " " + hexOf(text);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    ADD_FAILURE() << "the clipboard peer did not start";
    return 99;
  }
  // Generous: only a peer that hangs reaches this.
  if (::WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 98);
    ::WaitForSingleObject(process.hProcess, 5000);
  }
  DWORD code = 97;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

TEST(Clipboard, TextBeyondAsciiMakesTheRoundTrip) {
  std::string longText;
  for (int i = 0; i < 5000; ++i) {
    longText += "\xD0\x96\xF0\x9F\x98\x80";
  }
  for (const std::string& text : {std::string(kMixedText), std::string(""), std::string("plain"),
                                  std::string("two\r\nlines\ttabbed"), longText}) {
    EXPECT_TRUE(setClipboardText(text.c_str())) << hexOf(text.substr(0, 40));
    EXPECT_EQ(text, clipboardText()) << hexOf(text.substr(0, 40));
  }
}

TEST(Clipboard, NullAndMalformedUtf8AreRefusedAndLeaveTheClipboardAsItWas) {
  const std::string kept = "kept \xD0\xB6";
  ASSERT_TRUE(setClipboardText(kept.c_str()));
  const char* const refused[] = {
      nullptr,
      "\xC0\xAF",              // overlong '/'
      "\xE0\x80\xAF",          // overlong, three bytes
      "\xED\xA0\x80",          // a surrogate, U+D800
      "\xF4\x90\x80\x80",      // beyond U+10FFFF
      "ok\xE2\x82",            // cut short at the end
      "\xE2\x82z",             // cut short before a letter
      "\x80",                  // a continuation byte alone
      "\xFF",                  // never in UTF-8
      "\xF8\x88\x80\x80\x80",  // the old five-byte form
  };
  PlatformCallTrace trace;
  for (const char* text : refused) {
    EXPECT_FALSE(setClipboardText(text)) << (text == nullptr ? "null" : hexOf(text));
  }
  EXPECT_EQ(0, trace.count(Call::OpenClipboard)) << "the clipboard is not touched";
  EXPECT_EQ(kept, clipboardText());
}

TEST(Clipboard, AnotherProgramReadsWhatWasPutAndPutsWhatIsRead) {
  const std::string ours = std::string(kMixedText) + " from the framework";
  ASSERT_TRUE(setClipboardText(ours.c_str()));
  EXPECT_EQ(0u, runPeer("expect", ours)) << "the second process read other text (3), none (4)";

  const std::string theirs = "\xC3\xBC\xE2\x86\x92\xF0\x9F\x98\x80 from another program";
  ASSERT_EQ(0u, runPeer("put", theirs));
  EXPECT_EQ(theirs, clipboardText());
}

TEST(Clipboard, RefusalsOfThePlatformAreFalseAndHoldNothing) {
  struct Case {
    Call call;
    int occurrence;
    bool sticky;         // refused from that occurrence on
    bool placed;         // what setClipboardText answers
    bool clipboardKept;  // whether the earlier text is still there
  };
  const Case cases[] = {
      {Call::MultiByteToWideChar, 1, false, false, true},
      {Call::MultiByteToWideChar, 2, false, false, true},
      {Call::GlobalAlloc, 1, false, false, true},
      {Call::GlobalLock, 1, false, false, true},
      // The hidden window the clipboard is opened with.
      {Call::CreateWindowExA, 1, false, false, true},
      // Refused for good, as while another program holds it open all along.
      {Call::OpenClipboard, 1, true, false, true},
      // Refused once, as while another program held it open for a moment: tried again.
      {Call::OpenClipboard, 1, false, true, false},
      {Call::EmptyClipboard, 1, false, false, true},
      {Call::SetClipboardData, 1, false, false, false},
  };
  const std::string kept = "earlier \xE2\x82\xAC";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(callName(c.call)) + (c.sticky ? " for good" : " once"));
    ASSERT_TRUE(setClipboardText(kept.c_str()));
    {
      PlatformCallTrace trace({c.call, c.occurrence, c.sticky});
      EXPECT_EQ(c.placed, setClipboardText(kMixedText));
      EXPECT_TRUE(trace.faultFired());
      EXPECT_TRUE(trace.unreleased().empty()) << trace.unreleased().front();
      EXPECT_TRUE(trace.orderViolations().empty()) << trace.orderViolations().front();
    }
    if (c.placed) {
      EXPECT_EQ(kMixedText, clipboardText());
    } else if (c.clipboardKept) {
      EXPECT_EQ(kept, clipboardText());
    } else {
      EXPECT_EQ("", clipboardText());
    }
  }

  // Reading: a refused step gives no text and leaves the clipboard closed.
  for (Call call : {Call::CreateWindowExA, Call::OpenClipboard, Call::GetClipboardData,
                    Call::GlobalLock, Call::WideCharToMultiByte}) {
    SCOPED_TRACE(callName(call));
    ASSERT_TRUE(setClipboardText(kept.c_str()));
    PlatformCallTrace trace({call, 1, call == Call::OpenClipboard});
    EXPECT_EQ("", clipboardText());
    EXPECT_TRUE(trace.faultFired());
    EXPECT_TRUE(trace.unreleased().empty()) << trace.unreleased().front();
  }
  EXPECT_EQ(kept, clipboardText());
}

// Waits for an event with a limit that only a hang reaches.
bool signalled(HANDLE event) { return ::WaitForSingleObject(event, 60000) == WAIT_OBJECT_0; }

// Another thread that holds the clipboard open, as another program would, until told to let go.
class ClipboardHolder {
 public:
  ClipboardHolder() {
    thread_ = std::thread([this] {
      opened_ = ::OpenClipboard(nullptr) != FALSE;
      ::SetEvent(held_);
      signalled(letGo_);
      if (opened_) {
        ::CloseClipboard();
      }
      ::SetEvent(gone_);
    });
  }
  ~ClipboardHolder() {
    letGo();
    thread_.join();
    ::CloseHandle(held_);
    ::CloseHandle(letGo_);
    ::CloseHandle(gone_);
  }
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;

  // Whether the thread holds the clipboard open.
  bool holds() { return signalled(held_) && opened_; }
  // Closes the clipboard and returns once it is closed.
  bool letGo() {
    ::SetEvent(letGo_);
    return signalled(gone_);
  }

 private:
  HANDLE held_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE letGo_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE gone_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool opened_ = false;
  std::thread thread_;
};

// The pauses the clipboard slept, and the holder that lets go at one of them (0: never).
std::vector<DWORD> pauses;
int letGoAtPause = 0;
ClipboardHolder* holder = nullptr;
VOID WINAPI recordedSleep(DWORD milliseconds) {
  pauses.push_back(milliseconds);
  if (static_cast<int>(pauses.size()) == letGoAtPause) {
    EXPECT_TRUE(holder->letGo());
  }
  realPlatformCalls().Sleep(milliseconds);
}

TEST(Clipboard, ABusyClipboardIsTriedAgainForAMomentOnly) {
  struct Case {
    int letGoAt;  // the pause at which the other thread lets go; 0: it holds on
    bool had;
  };
  const Case cases[] = {{1, true}, {4, true}, {0, false}};
  const std::vector<DWORD> schedule = {1, 2, 4, 8, 16, 32};
  // The pauses slept: the whole schedule for a clipboard held all along; else up to the one at
  // which the holder let go, or a little beyond should the platform's own clipboard upkeep take it
  // for a moment after that.
  auto pausesFit = [&schedule](const Case& c) {
    if (c.letGoAt == 0) {
      return pauses == schedule;
    }
    return pauses.size() >= static_cast<std::size_t>(c.letGoAt) &&
           std::equal(pauses.begin(), pauses.end(), schedule.begin(),
                      schedule.begin() +
                          static_cast<std::ptrdiff_t>(std::min(pauses.size(), schedule.size())));
  };
  const std::string before = "before \xD0\x96";
  const std::string after = "after \xF0\x9F\x98\x80";
  for (const Case& c : cases) {
    SCOPED_TRACE("let go at pause " + std::to_string(c.letGoAt));
    ScopedOverride<decltype(PlatformCalls::Sleep)> sleep(sys().Sleep, &recordedSleep);
    letGoAtPause = c.letGoAt;

    ASSERT_TRUE(setClipboardText(before.c_str()));
    {
      ClipboardHolder busy;
      holder = &busy;
      ASSERT_TRUE(busy.holds());
      pauses.clear();
      EXPECT_EQ(c.had, setClipboardText(after.c_str()));
      EXPECT_TRUE(pausesFit(c)) << ::testing::PrintToString(pauses);
    }
    EXPECT_EQ(c.had ? after : before, clipboardText());

    ASSERT_TRUE(setClipboardText(before.c_str()));
    {
      ClipboardHolder busy;
      holder = &busy;
      ASSERT_TRUE(busy.holds());
      pauses.clear();
      EXPECT_EQ(c.had ? before : "", clipboardText());
      EXPECT_TRUE(pausesFit(c)) << ::testing::PrintToString(pauses);
    }
    holder = nullptr;
  }
}

// The windows OpenClipboard was given, and whether each was a hidden message-only window then.
struct OpenedWith {
  HWND window;
  bool hiddenMessageOnly;
};
std::vector<OpenedWith> openedWith;
HWND messageOnlyParent = nullptr;
// The platform's parent of every message-only window, as a window of the test's own has it.
HWND messageOnlyWindowParent() {
  const HWND reference =
      ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  const HWND parent = ::GetAncestor(reference, GA_PARENT);
  ::DestroyWindow(reference);
  return parent;
}
BOOL WINAPI recordedOpenClipboard(HWND window) {
  openedWith.push_back({window, window != nullptr && ::IsWindow(window) &&
                                    !::IsWindowVisible(window) &&
                                    ::GetAncestor(window, GA_PARENT) == messageOnlyParent});
  return realPlatformCalls().OpenClipboard(window);
}

TEST(Clipboard, IsOpenedWithAHiddenWindowOfItsOwnWithoutAnApplication) {
  messageOnlyParent = messageOnlyWindowParent();
  ASSERT_NE(nullptr, messageOnlyParent);

  openedWith.clear();
  {
    ScopedOverride<decltype(PlatformCalls::OpenClipboard)> open(sys().OpenClipboard,
                                                                &recordedOpenClipboard);
    EXPECT_TRUE(setClipboardText(kMixedText));
    EXPECT_EQ(kMixedText, clipboardText());
  }
  // Once for each use, or more should the platform's own upkeep hold the clipboard for a moment.
  ASSERT_GE(openedWith.size(), 2u);
  for (const OpenedWith& opened : openedWith) {
    EXPECT_TRUE(opened.hiddenMessageOnly) << opened.window;
    EXPECT_FALSE(::IsWindow(opened.window)) << "made for one use and destroyed after it";
  }
  // And the text outlives that window, for other programs too.
  EXPECT_EQ(0u, runPeer("expect", kMixedText));
}

TEST(Clipboard, IsOpenedWithTheMainWindowWhileItLives) {
  messageOnlyParent = messageOnlyWindowParent();
  openedWith.clear();
  TestApplication app;
  HWND ownerAfterSet = nullptr;
  std::string read;
  app.closeAfterUpdates = 1;
  app.atInit = [&](TestApplication&) {
    ScopedOverride<decltype(PlatformCalls::OpenClipboard)> open(sys().OpenClipboard,
                                                                &recordedOpenClipboard);
    EXPECT_TRUE(setClipboardText(kMixedText));
    ownerAfterSet = ::GetClipboardOwner();
    read = clipboardText();
  };
  EXPECT_EQ(0, app.run());
  ASSERT_NE(nullptr, app.window);
  EXPECT_EQ(app.window, ownerAfterSet) << "the platform's owner of the text";
  EXPECT_EQ(kMixedText, read);
  ASSERT_GE(openedWith.size(), 2u);
  for (const OpenedWith& opened : openedWith) {
    EXPECT_EQ(app.window, opened.window);
  }

  // Once the window is gone, a window of the clipboard's own again.
  openedWith.clear();
  {
    ScopedOverride<decltype(PlatformCalls::OpenClipboard)> open(sys().OpenClipboard,
                                                                &recordedOpenClipboard);
    EXPECT_TRUE(setClipboardText("after the run"));
  }
  ASSERT_GE(openedWith.size(), 1u);
  for (const OpenedWith& opened : openedWith) {
    EXPECT_TRUE(opened.hiddenMessageOnly) << opened.window;
  }
}

// A window on another thread that owns the clipboard and has promised its text for later
// (delayed rendering): it renders when asked, or stops answering messages at all.
class PromisingOwner {
 public:
  explicit PromisingOwner(bool answers) : answers_(answers) {
    thread_ = std::thread([this] { run(); });
  }
  ~PromisingOwner() {
    ::SetEvent(end_);
    thread_.join();
    ::CloseHandle(ready_);
    ::CloseHandle(end_);
  }
  PromisingOwner(const PromisingOwner&) = delete;
  PromisingOwner& operator=(const PromisingOwner&) = delete;

  bool promised() { return signalled(ready_) && promised_; }
  static constexpr char kRendered[] = "rendered \xE2\x82\xAC later";

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RENDERFORMAT && wParam == CF_UNICODETEXT) {
      const wchar_t text[] = L"rendered \x20AC later";
      HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
      std::memcpy(::GlobalLock(block), text, sizeof text);
      ::GlobalUnlock(block);
      if (::SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
        ::GlobalFree(block);
      }
      return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
  }

  void run() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &procedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ClipboardTestPromisingOwner";
    ::RegisterClassExA(&windowClass);
    const HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0,
                                          HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
    if (window != nullptr && ::OpenClipboard(window)) {
      ::EmptyClipboard();
      ::SetClipboardData(CF_UNICODETEXT, nullptr);
      ::CloseClipboard();
      promised_ = true;
    }
    ::SetEvent(ready_);
    if (answers_) {
      while (::MsgWaitForMultipleObjects(1, &end_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
          ::DispatchMessageA(&message);
        }
      }
    } else {
      signalled(end_);
    }
    if (window != nullptr) {
      ::DestroyWindow(window);
    }
    ::UnregisterClassA(windowClass.lpszClassName, windowClass.hInstance);
  }

  bool answers_;
  bool promised_ = false;
  HANDLE ready_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE end_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread thread_;
};

TEST(Clipboard, TextPromisedForLaterIsReadFromAnOwnerThatAnswersOnly) {
  struct Case {
    bool answers;
    std::string want;
  };
  const Case cases[] = {{true, PromisingOwner::kRendered}, {false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers ? "the owner answers" : "the owner stopped answering");
    PromisingOwner owner(c.answers);
    ASSERT_TRUE(owner.promised());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(c.want, clipboardText());
    // Far beyond the owner's bound, far below the platform's own wait on a hung owner (a minute
    // under Wine 8).
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 20.0) << "seconds the read took";
  }
}

// A block another program put on the clipboard, as GetClipboardData hands it out.
HGLOBAL foreignBlock = nullptr;
HANDLE WINAPI foreignClipboardData(UINT format) {
  return format == CF_UNICODETEXT ? foreignBlock : nullptr;
}

TEST(Clipboard, ABlockWithoutItsNulEndsAtItsSizeAndALoneSurrogateIsReplaced) {
  struct Case {
    std::u16string units;  // exactly the block's content, no NUL added
    std::string want;
  };
  const Case cases[] = {
      {u"abcd", "abcd"},
      {std::u16string(u"ab\0cd", 5), "ab"},
      {std::u16string(u"a\xD800"
                      u"b",
                      3),
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const Case& c : cases) {
    const SIZE_T bytes = c.units.size() * sizeof(char16_t);
    foreignBlock = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    ASSERT_NE(nullptr, foreignBlock);
    std::memcpy(::GlobalLock(foreignBlock), c.units.data(), bytes);
    ::GlobalUnlock(foreignBlock);
    {
      ScopedOverride<decltype(PlatformCalls::GetClipboardData)> data(sys().GetClipboardData,
                                                                     &foreignClipboardData);
      EXPECT_EQ(c.want, clipboardText()) << hexOf(c.want);
    }
    ::GlobalFree(foreignBlock);
  }
}

}  // namespace
}  // namespace velmora
