// The clipboard's text as UTF-8 against the real clipboard: round trips of text beyond ASCII, with
// this process and with a second one; null and malformed UTF-8 refused with the clipboard left as
// it was; refusals of the platform, made through the table, that leave nothing held; and blocks
// from other programs that do not end where they should.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "clipboard/Clipboard.h"
#include "platform/PlatformCalls.h"
#include "support/PlatformCallTrace.h"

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
    bool clipboardKept;  // whether the earlier text is still there
  };
  const Case cases[] = {
      {Call::MultiByteToWideChar, 1, true}, {Call::MultiByteToWideChar, 2, true},
      {Call::GlobalAlloc, 1, true},         {Call::GlobalLock, 1, true},
      {Call::OpenClipboard, 1, true},       {Call::EmptyClipboard, 1, true},
      {Call::SetClipboardData, 1, false},
  };
  const std::string kept = "earlier \xE2\x82\xAC";
  for (const Case& c : cases) {
    SCOPED_TRACE(callName(c.call));
    ASSERT_TRUE(setClipboardText(kept.c_str()));
    {
      PlatformCallTrace trace({c.call, c.occurrence, false});
      EXPECT_FALSE(setClipboardText(kMixedText));
      EXPECT_TRUE(trace.faultFired());
      EXPECT_TRUE(trace.unreleased().empty()) << trace.unreleased().front();
      EXPECT_TRUE(trace.orderViolations().empty()) << trace.orderViolations().front();
    }
    if (c.clipboardKept) {
      EXPECT_EQ(kept, clipboardText());
    } else {
      EXPECT_EQ("", clipboardText());
    }
  }

  // Reading: a refused step gives no text and leaves the clipboard closed.
  for (Call call :
       {Call::OpenClipboard, Call::GetClipboardData, Call::GlobalLock, Call::WideCharToMultiByte}) {
    SCOPED_TRACE(callName(call));
    ASSERT_TRUE(setClipboardText(kept.c_str()));
    PlatformCallTrace trace({call, 1, false});
    EXPECT_EQ("", clipboardText());
    EXPECT_TRUE(trace.faultFired());
    EXPECT_TRUE(trace.unreleased().empty()) << trace.unreleased().front();
  }
  EXPECT_EQ(kept, clipboardText());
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
