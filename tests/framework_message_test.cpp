// The framework's log hook: each fallback and each refused platform call that start-up survives,
// played through the table of platform calls against Mesa, with the level and the text it reports;
// nothing on the normal path; the default hook's OutputDebugStringA line; and a throwing log hook,
// handled as the other hooks are. The driver's lookup is replaced for the whole program, since the
// extension set and the entry points are kept from their first use.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "GL3Application.h"
#include "GLVersion.h"
#include "platform/PlatformCalls.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestApplication.h"
#include "wgl/ProcAddress.h"
#include "wgl/WGL_EXT_swap_control.h"

namespace velmora {
namespace {

using GetExtensionsString = const char*(WINAPI*)(HDC);
using CreateContextAttribs = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using ChoosePixelFormatARB = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
using SwapInterval = BOOL(WINAPI*)(int);

// Attribute names that the scripted functions look up in the name/value lists they are given. The
// value that follows each name decides whether a list is refused or passed on to the driver.
constexpr int kDepthBitsAttrib = 0x2022;
constexpr int kSampleBuffersAttrib = 0x2041;
constexpr int kSRGBCapableAttrib = 0x20A9;
constexpr int kMajorVersionAttrib = 0x2091;
constexpr int kNoErrorAttrib = 0x31B3;

// What the played driver and platform answer; every case starts from the default, the real ones.
struct Script {
  bool hidePixelFormatExtension = false;  // WGL_ARB_pixel_format left out of the WGL string
  bool hideSRGB = false;                  // both sRGB framebuffer extensions left out
  bool listSRGB = false;                  // WGL_ARB_framebuffer_sRGB added to it
  bool refuseEveryFormat = false;         // wglChoosePixelFormatARB returns FALSE
  // The refusal is a strict comparison: at 24, a list asking for 32 bits is refused and one asking
  // for 24 is passed on. The default of 1000 is there to be above the depths the cases ask for.
  int deepestFormat = 1000;               // lists asking for more depth bits find nothing
  bool refuseMultisampledFormats = false;
  bool refuseSRGBFormats = false;
  // Compared with the major number only, so 3 refuses lists for 4.2 and 4.1 alike and passes on
  // 3.3.
  int newestMajor = 1000;      // wglCreateContextAttribsARB refuses newer major versions
  bool refuseNoError = false;  // ... and lists that ask for no error checking
  // This covers wglCreateContextAttribsARB alone; a plain context from wglCreateContext can still
  // be made, which the compatibility case relies on.
  bool refuseEveryRung = false;
  bool noDebugCallback = false;
  bool noSwapInterval = false;  // the driver hands out no wglSwapIntervalEXT
  bool refuseSwapInterval = false;
  bool failGdiplus = false;
  bool refuseRawInput = false;
  bool noGetDpiForWindow = false;
  bool noHiddenWindow = false;  // CreateWindowExA refuses the DummyGLWindow
  bool refuseMoveWindow = false;
};
// The replacement functions read this at each call, so a test changes the played driver by
// assigning here and never has to reinstall an override. It is shared by the whole program, so a
// test must set it before its run and must not count on what an earlier one left.
Script script;
// Owns the characters that editedExtensionsString returns, so it has to outlive that call. The
// next call rewrites it, and a pointer handed out earlier must not be used after that.
std::string wglText;

// Asks the real platform table and not sys(), whose wglGetProcAddress is lookup below: that would
// hand back the scripted function, which would then call itself without end. Function must be the
// exact signature of the named entry point, since nothing checks the cast.
template <typename Function>
Function realEntry(const char* name) {
  return procAddressAs<Function>(realPlatformCalls().wglGetProcAddress(name));
}

// Erases every occurrence, searching from the start again after each one. The word must not be
// empty: an empty word is found at 0 every time and the loop would not end. Matches inside longer
// names go too, so removing WGL_ARB_pixel_format turns WGL_ARB_pixel_format_float into _float.
void removeAll(std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word)) {
    text.erase(at, word.size());
  }
}

// The registry keeps its first answer, so what it is asked about is the same in every case: no
// robustness and no adaptive swap; no-error checking listed.
const char* WINAPI editedExtensionsString(HDC dc) {
  const char* real = realEntry<GetExtensionsString>("wglGetExtensionsStringARB")(dc);
  // A null answer becomes an empty text, so the edits below still have a string to work on.
  wglText = real != nullptr ? real : "";
  removeAll(wglText, "WGL_ARB_create_context_robustness");
  removeAll(wglText, "WGL_EXT_swap_control_tear");
  // Removed first and then appended, so the name is listed exactly once whether or not the driver
  // has it.
  removeAll(wglText, "WGL_ARB_create_context_no_error");
  wglText += " WGL_ARB_create_context_no_error";
  if (script.hidePixelFormatExtension) {
    removeAll(wglText, "WGL_ARB_pixel_format");
  }
  if (script.hideSRGB) {
    removeAll(wglText, "WGL_ARB_framebuffer_sRGB");
    removeAll(wglText, "WGL_EXT_framebuffer_sRGB");
  }
  if (script.listSRGB) {
    // Appended after the removals above, so with hideSRGB set as well the ARB name would still be
    // listed.
    wglText += " WGL_ARB_framebuffer_sRGB";
  }
  return wglText.c_str();
}

// Returns the value after the first entry called name, or otherwise when there is none. The list
// must not be null and must end with a 0 in a name position; a value of 0 does not end it. In
// {0x2041, 0, 0x2022, 24, 0}, asking for 0x2022 steps over the first pair and gives 24.
int valueIn(const int* list, int name, int otherwise) {
  for (int i = 0; list[i] != 0; i += 2) {
    if (list[i] == name) {
      return list[i + 1];
    }
  }
  return otherwise;
}

// An attribute missing from the list counts as 0, so a list without depth bits is within the depth
// limit, and one that does not mention samples or sRGB passes those two switches. That lets the
// framework's plainer second attempt reach the real driver after a richer one was refused.
BOOL WINAPI scriptedChoose(HDC dc, const int* list, const FLOAT* floats, UINT max, int* formats,
                           UINT* count) {
  if (script.refuseEveryFormat || valueIn(list, kDepthBitsAttrib, 0) > script.deepestFormat ||
      (script.refuseMultisampledFormats && valueIn(list, kSampleBuffersAttrib, 0) != 0) ||
      (script.refuseSRGBFormats && valueIn(list, kSRGBCapableAttrib, 0) != 0)) {
    *count = 0;
    return FALSE;
  }
  return realEntry<ChoosePixelFormatARB>("wglChoosePixelFormatARB")(dc, list, floats, max, formats,
                                                                    count);
}

// Null is how wglCreateContextAttribsARB reports a refusal. With refuseNoError, just the lists
// whose no-error attribute is not 0 are refused, so the same version asked for again without it
// goes to the real driver.
HGLRC WINAPI scriptedCreateContext(HDC dc, HGLRC share, const int* list) {
  if (script.refuseEveryRung || valueIn(list, kMajorVersionAttrib, 0) > script.newestMajor ||
      (script.refuseNoError && valueIn(list, kNoErrorAttrib, 0) != 0)) {
    return nullptr;
  }
  return realEntry<CreateContextAttribs>("wglCreateContextAttribsARB")(dc, share, list);
}

BOOL WINAPI scriptedSwapInterval(int interval) {
  if (script.refuseSwapInterval) {
    return FALSE;
  }
  return realEntry<SwapInterval>("wglSwapIntervalEXT")(interval);
}

// Callers cast to void (*)() first, so one helper serves functions of different signatures. The
// pointer has to be cast back to its own type before it is called.
PROC asProc(void (*function)()) { return reinterpret_cast<PROC>(function); }

// Names that are not replaced go to the real driver, so the rest of OpenGL works as usual. A
// replacement has to be returned here even while its switches are off, because the framework may
// keep the pointer from its first lookup and later cases must still be able to steer it.
PROC WINAPI lookup(LPCSTR name) {
  if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
    return asProc(reinterpret_cast<void (*)()>(&editedExtensionsString));
  }
  if (std::strcmp(name, "wglChoosePixelFormatARB") == 0) {
    return asProc(reinterpret_cast<void (*)()>(&scriptedChoose));
  }
  if (std::strcmp(name, "wglCreateContextAttribsARB") == 0) {
    return asProc(reinterpret_cast<void (*)()>(&scriptedCreateContext));
  }
  // Two different failures: noSwapInterval withholds the entry point at lookup, while
  // refuseSwapInterval hands it out and makes the call itself return FALSE. Each has its own
  // message in the log.
  if (std::strcmp(name, "wglSwapIntervalEXT") == 0) {
    return script.noSwapInterval ? nullptr
                                 : asProc(reinterpret_cast<void (*)()>(&scriptedSwapInterval));
  }
  // Compares just the 22 characters of the name, so a variant with a suffix such as ARB is
  // withheld as well.
  if (script.noDebugCallback && std::strncmp(name, "glDebugMessageCallback", 22) == 0) {
    return nullptr;
  }
  return realPlatformCalls().wglGetProcAddress(name);
}

// GDI+ is really started even when a failure is reported, so only the returned status is played.
// GenericError has the value 1, the number in the expected text "failed with status 1".
Gdiplus::Status WINGDIPAPI scriptedGdiplusStartup(ULONG_PTR* token,
                                                  const Gdiplus::GdiplusStartupInput* input,
                                                  Gdiplus::GdiplusStartupOutput* output) {
  const Gdiplus::Status status = realPlatformCalls().GdiplusStartup(token, input, output);
  return script.failGdiplus ? Gdiplus::GenericError : status;
}

BOOL WINAPI scriptedRegisterRawInput(PCRAWINPUTDEVICE devices, UINT count, UINT size) {
  if (script.refuseRawInput) {
    return FALSE;
  }
  return realPlatformCalls().RegisterRawInputDevices(devices, count, size);
}

// The name is compared only while the switch is on, and must then be a string: GetProcAddress also
// accepts an ordinal in its place, which strcmp cannot read.
FARPROC WINAPI scriptedGetProcAddress(HMODULE module, LPCSTR name) {
  if (script.noGetDpiForWindow && std::strcmp(name, "GetDpiForWindow") == 0) {
    return nullptr;
  }
  return realPlatformCalls().GetProcAddress(module, name);
}

// Refuses by class name, so windows of other classes are still made and the run can go on to its
// normal end. As with GetProcAddress, the class must be given as a string and not as an atom while
// the switch is on.
HWND WINAPI scriptedCreateWindow(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                                 int y, int width, int height, HWND parent, HMENU menu,
                                 HINSTANCE instance, LPVOID parameter) {
  if (script.noHiddenWindow && std::strcmp(className, "DummyGLWindowClass") == 0) {
    return nullptr;
  }
  return realPlatformCalls().CreateWindowExA(exStyle, className, title, style, x, y, width, height,
                                             parent, menu, instance, parameter);
}

BOOL WINAPI scriptedMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  if (script.refuseMoveWindow) {
    return FALSE;
  }
  return realPlatformCalls().MoveWindow(window, x, y, width, height, repaint);
}

// This and the overrides after it live as long as the program, so entry points kept from a first
// use are the scripted ones from the start. With a default Script they pass calls on to the real
// platform; only the WGL extension string is edited even then.
ScopedOverride<decltype(PlatformCalls::wglGetProcAddress)> programLookup(sys().wglGetProcAddress,
                                                                         &lookup);
ScopedOverride<decltype(PlatformCalls::GdiplusStartup)> programGdiplus(sys().GdiplusStartup,
                                                                       &scriptedGdiplusStartup);
ScopedOverride<decltype(PlatformCalls::RegisterRawInputDevices)> programRawInput(
    sys().RegisterRawInputDevices, &scriptedRegisterRawInput);
ScopedOverride<decltype(PlatformCalls::CreateWindowExA)> programCreateWindow(sys().CreateWindowExA,
                                                                             &scriptedCreateWindow);
ScopedOverride<decltype(PlatformCalls::MoveWindow)> programMoveWindow(sys().MoveWindow,
                                                                      &scriptedMoveWindow);
ScopedOverride<decltype(PlatformCalls::GetProcAddress)> programGetProcAddress(
    sys().GetProcAddress, &scriptedGetProcAddress);

// One call of the log hook. Equality needs the same level and the same text to the character,
// which lets whole vectors be compared in one expectation.
struct Logged {
  int level;
  std::string text;
  bool operator==(const Logged& other) const { return level == other.level && text == other.text; }
};

// Googletest finds this operator through the type's namespace and prints readable entries when a
// comparison fails; without it the failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Logged& logged) {
  return out << "{" << logged.level << ", \"" << logged.text << "\"}";
}

// Records the log; throws from it when told to. onInit reads the format and sets the swap interval
// asked for.
class LoggingApplication : public TestApplication {
 public:
  std::vector<Logged> logged;
  int swapInterval = 0;  // 0: not set
  bool throwFromLog = false;
  // Filled in onInit, so it is still 0 if the run ends before that.
  int format = 0;

  void onFrameworkMessage(int level, const char* text) override {
    // Recorded before the throw, so the message that caused the exception is in the list too.
    logged.push_back({level, text});
    if (throwFromLog) {
      throw std::runtime_error(std::string("log hook: ") + text);
    }
  }
  void onInit(int argc, char** argv) override {
    // The index is read here because no format can be reported before the context exists. Messages
    // that name it may have been logged earlier, which is why the tests fill it into their
    // expected texts after the run.
    format = createdPixelFormat().index;
    if (swapInterval != 0) {
      setSwapInterval(swapInterval);
    }
    TestApplication::onInit(argc, argv);
  }
};

// The expected text with "#" standing for the main window's pixel-format index.
std::string withFormat(const std::string& text, int format) {
  std::string out = text;
  // Only the first "#" is replaced, and a text without one comes back unchanged. With format 7,
  // "format # of ChoosePixelFormat" becomes "format 7 of ChoosePixelFormat".
  const std::size_t at = out.find('#');
  if (at != std::string::npos) {
    out.replace(at, 1, std::to_string(format));
  }
  return out;
}

constexpr int kInfo = GL3Application::frameworkInformation;
constexpr int kWarn = GL3Application::frameworkWarning;

// First of the program: the swap interval's entry point, once found, is kept for the process.
TEST(FrameworkMessage, ADriverWithoutTheSwapIntervalEntryPoint) {
  // Tests can be shuffled or repeated, and once the entry point is kept, withholding it at lookup
  // has no effect. The expected warning would then not come, so the test is skipped instead of
  // failing.
  if (swapIntervalOffered()) {
    GTEST_SKIP() << "the entry point was found by an earlier test of this program";
  }
  script = Script{};
  script.noSwapInterval = true;
  LoggingApplication app;
  app.closeAfterUpdates = 1;
  app.swapInterval = 1;
  EXPECT_EQ(0, app.run());
  const std::vector<Logged> expected = {
      {kWarn, "swap interval 1 not set: the driver offers no wglSwapIntervalEXT"}};
  EXPECT_EQ(expected, app.logged);
  script = Script{};
}

TEST(FrameworkMessage, EachFallbackReportsItsChoice) {
  // One run of the table: play sets what the driver and the platform refuse, ask sets what the
  // application requests, and expected holds the messages in order. An empty list means that the
  // run must log nothing.
  struct Case {
    const char* situation;
    std::function<void(Script&)> play;
    std::function<void(LoggingApplication&)> ask;
    std::vector<Logged> expected;
  };
  const std::vector<Case> cases = {
      {"the normal path", [](Script&) {}, [](LoggingApplication&) {}, {}},
      {"the normal path with a swap interval",
       [](Script&) {},
       [](LoggingApplication& a) { a.swapInterval = 1; },
       {}},
      {"a driver without multisampled formats, best mode",
       [](Script& s) { s.refuseEveryFormat = true; },
       [](LoggingApplication& a) { a.multisampleRequest = -1; },
       {{kWarn,
         "no multisampled pixel format for the best mode: format # of ChoosePixelFormat, without "
         "multisampling, taken"}}},
      {"a driver without multisampled formats, 4 samples",
       [](Script& s) { s.refuseEveryFormat = true; },
       [](LoggingApplication& a) { a.multisampleRequest = 4; },
       {{kWarn,
         "no multisampled pixel format for 4 samples: format # of ChoosePixelFormat, without "
         "multisampling, taken"}}},
      {"a depth request to a driver without the pixel-format extension",
       [](Script& s) { s.hidePixelFormatExtension = true; },
       [](LoggingApplication& a) {
         // Sizes of its own send the request to the pixel-format extension's search; the default
         // request goes to ChoosePixelFormat and would not notice that the extension is missing.
         a.depthBits = 24;
         a.stencilBits = 8;
       },
       {{kWarn,
         "no pixel format for depth 24 and stencil 8 (WGL_ARB_pixel_format is not listed): format "
         "# of ChoosePixelFormat taken"}}},
      {"a depth request the driver's search never meets",
       [](Script& s) { s.refuseEveryFormat = true; },
       [](LoggingApplication& a) {
         // The stencil size is left unset and the message names 0, the value filled in for it. The
         // hidden-window case below leaves out the depth in the same way and gets 16. One message
         // is expected although both the depth and the sRGB request go through the failed search.
         a.depthBits = 24;
         a.srgbFramebuffer = true;
       },
       {{kWarn,
         "no pixel format for depth 24 and stencil 0 with sRGB (wglChoosePixelFormatARB found "
         "none): format # of ChoosePixelFormat taken"}}},
      // The extension set is known from the first case on: only the selector's window is asked for.
      {"a depth request whose hidden window cannot be made",
       [](Script& s) { s.noHiddenWindow = true; },
       [](LoggingApplication& a) { a.stencilBits = 8; },
       {{kWarn,
         "no pixel format for depth 16 and stencil 8 (the DummyGLWindow could not be created): "
         "format # of ChoosePixelFormat taken"}}},
      {"32 depth bits from a driver with 24 at most",
       [](Script& s) { s.deepestFormat = 24; },
       [](LoggingApplication& a) {
         // The list for 32 bits is refused because 32 > 24; the one for 24 is not, since 24 > 24
         // is false, and the real driver answers it. The stencil size of 8 is kept on the way
         // down.
         a.depthBits = 32;
         a.stencilBits = 8;
       },
       {{kWarn,
         "no pixel format for depth 32 and stencil 8: format # found for depth 24 and stencil 8"}}},
      {"sRGB from a driver that lists no sRGB framebuffer",
       [](Script& s) { s.hideSRGB = true; },
       [](LoggingApplication& a) { a.srgbFramebuffer = true; },
       {{kWarn,
         "no sRGB framebuffer: neither WGL_ARB_framebuffer_sRGB nor WGL_EXT_framebuffer_sRGB is "
         "listed"}}},
      {"sRGB listed but never found",
       [](Script& s) {
         // Listing the extension makes the framework ask for sRGB even where the real driver does
         // not offer it. Lists with the sRGB attribute are then refused and the one without it
         // succeeds, which tells this case from the unlisted one above.
         s.listSRGB = true;
         s.refuseSRGBFormats = true;
       },
       [](LoggingApplication& a) { a.srgbFramebuffer = true; },
       {{kWarn, "no sRGB-capable pixel format: format # without sRGB taken"}}},
      {"a depth request with samples from a driver without multisampled formats",
       [](Script& s) { s.refuseMultisampledFormats = true; },
       [](LoggingApplication& a) {
         // Only lists with sample buffers are refused, so the same depth and stencil sizes are
         // found by a list without them, and the message names no change of size.
         a.depthBits = 24;
         a.stencilBits = 8;
         a.multisampleRequest = 4;
       },
       {{kWarn,
         "no multisampled pixel format for the request: format # without multisampling taken"}}},
      {"a driver with OpenGL 3.3 at most, default request",
       [](Script& s) { s.newestMajor = 3; },
       [](LoggingApplication&) {},
       {{kInfo, "the driver made no OpenGL 4.2 context: 3.3, the highest rung it made, taken"}}},
      {"a driver with OpenGL 3.3 at most, 4.1 asked for",
       [](Script& s) { s.newestMajor = 3; },
       [](LoggingApplication& a) { a.requestedGLVersion = glVersion(4, 1); },
       {{kWarn, "the driver made no OpenGL 4.1 context: 3.3, the highest rung it made, taken"}}},
      {"a version index beyond the ladder",
       [](Script&) {},
       [](LoggingApplication& a) { a.requestedGLVersion = 9; },
       {{kWarn, "requestedGLVersion 9 is beyond the ladder: OpenGL 4.2 asked for first"}}},
      {"robustness from a driver that does not list it",
       [](Script&) {},
       [](LoggingApplication& a) { a.robustContext = true; },
       {{kWarn, "robustContext not asked for: WGL_ARB_create_context_robustness is not listed"}}},
      {"no error checking beside a debug context",
       [](Script&) {},
       [](LoggingApplication& a) {
         // The edited extension string does list no-error contexts, so the conflict with the debug
         // context is the one reason left to report.
         a.noErrorContext = true;
         a.debugContext = true;
       },
       {{kWarn,
         "noErrorContext not asked for: a debug or robust context cannot be a no-error one"}}},
      {"no error checking listed but refused",
       [](Script& s) { s.refuseNoError = true; },
       [](LoggingApplication& a) { a.noErrorContext = true; },
       {{kWarn,
         "OpenGL 4.2 was refused with robust access or without error checking: made without "
         "them"}}},
      {"a compatibility context from a driver that makes no rung",
       [](Script& s) { s.refuseEveryRung = true; },
       [](LoggingApplication& a) { a.compatibilityContext = true; },
       {{kWarn,
         "the driver made no compatibility-profile rung of the ladder: the plain context of "
         "wglCreateContext kept"}}},
      {"a debug context from a driver without the callback",
       [](Script& s) { s.noDebugCallback = true; },
       [](LoggingApplication& a) { a.debugContext = true; },
       {{kWarn, "the driver offers no glDebugMessageCallback: onGLDebugMessage is not called"}}},
      {"adaptive swap without the tear extension",
       [](Script&) {},
       [](LoggingApplication& a) { a.swapInterval = -1; },
       {{kWarn, "swap interval -1 not set: WGL_EXT_swap_control_tear is not listed"}}},
      {"a refused swap interval",
       [](Script& s) { s.refuseSwapInterval = true; },
       [](LoggingApplication& a) { a.swapInterval = 1; },
       {{kWarn, "wglSwapIntervalEXT(1) refused"}}},
      {"a failed GdiplusStartup",
       [](Script& s) { s.failGdiplus = true; },
       [](LoggingApplication&) {},
       {{kWarn, "GdiplusStartup failed with status 1"}}},
      {"refused raw input",
       [](Script& s) { s.refuseRawInput = true; },
       [](LoggingApplication&) {},
       {{kWarn, "RegisterRawInputDevices refused: no raw mouse motion while active"}}},
      {"a refused first placement",
       [](Script& s) { s.refuseMoveWindow = true; },
       [](LoggingApplication&) {},
       {{kWarn, "MoveWindow refused: the window keeps the place and size it was created with"}}},
      {"a system without GetDpiForWindow",
       [](Script& s) { s.noGetDpiForWindow = true; },
       [](LoggingApplication&) {},
       {{kInfo, "GetDpiForWindow is not available: the content scale stays 1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    // Reset before play, so a switch set by the previous case cannot carry over into this one.
    script = Script{};
    c.play(script);
    // Made anew for each case, so the check for no message boxes covers this run alone.
    ScopedMessageBoxRecorder boxes;
    LoggingApplication app;
    app.closeAfterUpdates = 1;
    c.ask(app);
    // Each situation in the table is one the framework survives: the run must end with 0, as on
    // the normal path.
    EXPECT_EQ(0, app.run());
    EXPECT_TRUE(boxes.calls().empty());
    std::vector<Logged> expected;
    for (const Logged& e : c.expected) {
      // Filled in only after the run, because app.format gets its value in onInit.
      expected.push_back({e.level, withFormat(e.text, app.format)});
    }
    // Raw input is registered again at every activation, each refusal reported: one is enough.
    std::vector<Logged> seen;
    for (const Logged& l : app.logged) {
      // Drops a message only when it equals the one just before it: A, A, B becomes A, B, while A,
      // B, A stays as it is. A repeat after some other message therefore still fails the
      // comparison. The test for empty has to come first, since back() needs an element.
      if (seen.empty() || !(seen.back() == l)) {
        seen.push_back(l);
      }
    }
    EXPECT_EQ(expected, seen);
  }
  script = Script{};
}

// The override takes a plain function pointer, which cannot capture anything, so the lines are
// collected in a variable outside the test.
std::vector<std::string> debugLines;
void WINAPI recordDebugString(LPCSTR text) { debugLines.emplace_back(text); }

TEST(FrameworkMessage, TheDefaultWritesOneLineWithOutputDebugString) {
  // Local to this test, unlike the overrides above, so the real OutputDebugStringA is back when
  // the test ends.
  const ScopedOverride<decltype(PlatformCalls::OutputDebugStringA)> output(sys().OutputDebugStringA,
                                                                           &recordDebugString);
  debugLines.clear();
  TestApplication direct;
  // The qualified name calls the base class's default directly, past any override in a derived
  // class, and needs neither a run nor a window.
  direct.GL3Application::onFrameworkMessage(kInfo, "a choice");
  direct.GL3Application::onFrameworkMessage(kWarn, "a refusal");
  EXPECT_EQ(
      (std::vector<std::string>{"velmora information: a choice\n", "velmora warning: a refusal\n"}),
      debugLines);

  // Through a run, the fallback's own text; the normal path writes nothing.
  for (const bool fallback : {false, true}) {
    SCOPED_TRACE(fallback);
    // Removes the lines of the direct calls and of the previous pass, so the comparison below sees
    // this run's output alone.
    debugLines.clear();
    script = Script{};
    TestApplication app;
    app.closeAfterUpdates = 1;
    if (fallback) {
      // An index beyond the ladder brings out exactly one message without any refusal being
      // scripted.
      app.requestedGLVersion = 9;
    }
    EXPECT_EQ(0, app.run());
    const std::vector<std::string> expected =
        fallback ? std::vector<std::string>{"velmora warning: requestedGLVersion 9 is beyond the "
                                            "ladder: OpenGL 4.2 asked for first\n"}
                 : std::vector<std::string>{};
    EXPECT_EQ(expected, debugLines);
  }
}

TEST(FrameworkMessage, AThrowingLogHookEndsTheRunLikeAnyHook) {
  // play gets both the script and the application, since one case comes from a request and the
  // other from a refused platform call. The lambdas capture nothing, so a plain function pointer
  // can hold them.
  const struct {
    const char* situation;
    void (*play)(Script&, LoggingApplication&);
    // The full text expected in the message box: the "log hook: " that LoggingApplication puts
    // before the message, then the message itself.
    const char* text;
  } cases[] = {
      // Thrown during context creation, before onInit.
      {"during start-up", [](Script&, LoggingApplication& a) { a.requestedGLVersion = 9; },
       "log hook: requestedGLVersion 9 is beyond the ladder: OpenGL 4.2 asked for first"},
      // Thrown inside the window procedure, which holds it until its platform call returns.
      {"inside the window procedure",
       [](Script& s, LoggingApplication&) { s.refuseRawInput = true; },
       "log hook: RegisterRawInputDevices refused: no raw mouse motion while active"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    script = Script{};
    ScopedMessageBoxRecorder boxes;
    LoggingApplication app;
    app.closeAfterUpdates = 1;
    // The first message logged throws, so the run is cut short there, whichever step of start-up
    // it came from.
    app.throwFromLog = true;
    c.play(script, app);
    EXPECT_EQ(1, app.run());
    // An assertion, because the next line reads the first entry. It also requires a single box,
    // even though the raw-input refusal can be reported more than once.
    ASSERT_EQ(1u, boxes.calls().size());
    EXPECT_EQ(c.text, boxes.calls()[0].text);
    // Shutdown is expected once in both cases, even in the one that throws before onInit.
    EXPECT_EQ(1, app.count(TestApplication::Hook::kShutdown));
    script = Script{};
  }
}

}  // namespace
}  // namespace velmora
