// The extension-name list, read from the driver on the registry's own DummyGLWindow; the sources it
// reads are scripted through the table where the real driver cannot show a case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PlatformCalls.h"
#include "support/PlatformLedger.h"
#include "support/TestGLWindow.h"
#include "wgl/ExtensionRegistry.h"
#include "wgl/ProcAddress.h"

namespace velmora {
namespace {

using Names = std::vector<std::string>;
using GetExtensionsString = velmora::PFNWGLGETEXTENSIONSSTRINGARBPROC;

// Formatted stream input in the classic locale: the reference for how names are separated.
void appendWords(const char* text, Names& names) {
  // Either source can be null, and building a stream from a null pointer is undefined, so a null
  // text adds no names.
  if (text == nullptr) {
    return;
  }
  std::istringstream stream(text);
  // The locale is set before the first extraction, so the splitting stays on the classic white
  // space (space, tab, CR, LF and the like) whatever the global locale is.
  stream.imbue(std::locale::classic());
  for (std::string word; stream >> word;) {
    names.push_back(word);
  }
}

// What the driver reports for a legacy context of the test's own, split and sorted independently.
Names driverNames(const char** glText = nullptr, const char** wglText = nullptr) {
  TestGLWindow window;
  // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function and
  // this one returns the names.
  EXPECT_TRUE(window.makeCurrent());
  const char* gl = reinterpret_cast<const char*>(::glGetString(GL_EXTENSIONS));
  // wglGetProcAddress needs a current context, so the lookup has to come after makeCurrent.
  const auto wglFunction =
      procAddressAs<GetExtensionsString>(::wglGetProcAddress("wglGetExtensionsStringARB"));
  const char* wgl = wglFunction != nullptr ? wglFunction(window.deviceContext) : nullptr;
  Names names;
  appendWords(gl, names);
  appendWords(wgl, names);
  // One sort over both sources, with no step that removes duplicates: a name found in both strings
  // stays twice.
  std::sort(names.begin(), names.end());
  if (glText != nullptr) *glText = gl;
  if (wglText != nullptr) *wglText = wgl;
  ::wglMakeCurrent(nullptr, nullptr);
  return names;
}

// Compares whole names, so a longer name that merely starts with the wanted one does not match.
bool listed(const Names& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ExtensionRegistry, ListsTheDriversGLAndWGLNamesSortedWithDuplicatesKept) {
  const Names expected = driverNames();
  ASSERT_FALSE(expected.empty());
  const Names names = queryExtensionNames();
  // Comparing the whole vectors checks order and number of copies too, not just which names are
  // present.
  EXPECT_EQ(expected, names);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_TRUE(listed(names, "WGL_ARB_create_context"));
  EXPECT_TRUE(listed(names, "WGL_ARB_extensions_string"));
  EXPECT_TRUE(listed(names, "WGL_EXT_swap_control"));
  EXPECT_TRUE(listed(names, "GL_ARB_multisample"));
  // Mesa under Wine reports the swap-control extension in both strings: both copies stay, adjacent.
  const auto first = std::find(names.begin(), names.end(), "WGL_EXT_swap_control");
  ASSERT_NE(names.end(), first);
  EXPECT_EQ(2, std::count(names.begin(), names.end(), "WGL_EXT_swap_control"));
  // Guards the dereference below: the first copy could be the last element.
  ASSERT_NE(names.end(), first + 1);
  EXPECT_EQ("WGL_EXT_swap_control", *(first + 1));
}

TEST(ExtensionRegistry, LeavesTheCallersContextOrNoneCurrent) {
  ::wglMakeCurrent(nullptr, nullptr);
  EXPECT_FALSE(queryExtensionNames().empty());
  EXPECT_EQ(nullptr, ::wglGetCurrentContext());

  TestGLWindow main;
  ASSERT_TRUE(main.makeCurrent());
  EXPECT_FALSE(queryExtensionNames().empty());
  EXPECT_EQ(main.context, ::wglGetCurrentContext());
  EXPECT_EQ(main.deviceContext, ::wglGetCurrentDC());
  ::wglMakeCurrent(nullptr, nullptr);
}

TEST(ExtensionRegistry, MakesAndRemovesADummyGLWindowOnEveryCall) {
  ScopedPlatformLedger ledger;
  const Names first = queryExtensionNames();
  const Names second = queryExtensionNames();
  EXPECT_EQ(first, second);
  // Two queries and two creations: the second list is read afresh, not kept from the first.
  EXPECT_EQ(2, ledger.counts().dummyGLWindowCreations);
  EXPECT_TRUE(ledger.balanced());
  EXPECT_FALSE(takeQuitMessage());
}

TEST(ExtensionRegistry, AFailedDummyGLWindowGivesAnEmptyListAndIsCleanedUp) {
  // These faults strike at successively later steps of the window's creation, so each leaves more
  // to be given back than the one before.
  const LedgerFault faults[] = {LedgerFault::kRegisterClass, LedgerFault::kGetDC,
                                LedgerFault::kSetPixelFormat, LedgerFault::kMakeCurrent};
  for (LedgerFault fault : faults) {
    // A new ledger for each fault, so the balance and the fired flag belong to that fault alone.
    ScopedPlatformLedger ledger(fault);
    EXPECT_TRUE(queryExtensionNames().empty());
    EXPECT_TRUE(ledger.faultFired());
    EXPECT_TRUE(ledger.balanced());
    EXPECT_EQ(nullptr, ::wglGetCurrentContext());
    EXPECT_FALSE(takeQuitMessage());
    // The fault fired once; the next query works.
    EXPECT_FALSE(queryExtensionNames().empty());
  }
}

// Stands in for running out of memory in the middle of reading, when the window and its context
// already exist.
const GLubyte* WINAPI exhaustedGetString(GLenum) { throw std::bad_alloc(); }

TEST(ExtensionRegistry, AnExceptionWhileReadingStillRemovesTheDummyGLWindow) {
  {
    ScopedPlatformLedger ledger;
    // Lives only in this inner block, because the query after it needs the real glGetString again.
    ScopedOverride getString(sys().glGetString, &exhaustedGetString);
    EXPECT_THROW(queryExtensionNames(), std::bad_alloc);
    EXPECT_EQ(1, ledger.counts().dummyGLWindowCreations);
    EXPECT_TRUE(ledger.balanced());
    EXPECT_EQ(nullptr, ::wglGetCurrentContext());
    EXPECT_FALSE(takeQuitMessage());
  }
  EXPECT_FALSE(queryExtensionNames().empty());
}

// Scripted sources, for the cases Mesa does not show.
const char* scriptedGLText = nullptr;
const char* scriptedWGLText = nullptr;
// False makes the lookup itself return null, which is a different case from a function that
// returns a null string.
bool offerWGLFunction = true;
// Stays null when the scripted WGL function was not called; query clears it before each run.
HDC deviceContextAsked = nullptr;
std::string windowClassAsked;

const GLubyte* WINAPI scriptedGetString(GLenum name) {
  if (name == GL_EXTENSIONS) {
    return reinterpret_cast<const GLubyte*>(scriptedGLText);
  }
  // Goes to the real table, because the entry in sys() is this very function and would call itself
  // without end.
  return realPlatformCalls().glGetString(name);
}

const char* WINAPI scriptedGetExtensionsString(HDC deviceContext) {
  deviceContextAsked = deviceContext;
  // Read during the call, while the window still exists. The expected "DummyGLWindowClass" is 18
  // characters, so it fits in 32 with its terminator.
  char className[32] = {};
  ::GetClassNameA(::WindowFromDC(deviceContext), className, sizeof className);
  windowClassAsked = className;
  return scriptedWGLText;
}

PROC WINAPI scriptedGetProcAddress(LPCSTR name) {
  if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
    return offerWGLFunction
               ? reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&scriptedGetExtensionsString))
               : nullptr;
  }
  return realPlatformCalls().wglGetProcAddress(name);
}

class ScriptedSources : public testing::Test {
 protected:
  // Sets the script before querying, because the replacements are plain functions that can only
  // see these globals. The texts must stay alive until the query returns.
  Names query(const char* gl, const char* wgl, bool offerWGL = true) {
    scriptedGLText = gl;
    scriptedWGLText = wgl;
    offerWGLFunction = offerWGL;
    deviceContextAsked = nullptr;
    return queryExtensionNames();
  }

  // As members, both replacements are in place before a test body starts and last until the
  // fixture is destroyed.
  ScopedOverride<decltype(PlatformCalls::glGetString)> getString_{sys().glGetString,
                                                                  &scriptedGetString};
  ScopedOverride<decltype(PlatformCalls::wglGetProcAddress)> getProcAddress_{
      sys().wglGetProcAddress, &scriptedGetProcAddress};
};

TEST_F(ScriptedSources, SplitsBothSourcesAndSortsThemTogether) {
  // Four names from the GL text and two from the WGL text give six. Sorting puts "GL_" before
  // "WGL_", and the swap-control name, present in both, appears twice in a row.
  EXPECT_EQ(Names({"GL_A", "GL_B", "WGL_ARB_create_context", "WGL_EXT_swap_control",
                   "WGL_EXT_swap_control", "WGL_Z"}),
            query("  WGL_Z  GL_B\tWGL_EXT_swap_control\r\nGL_A ",
                  "WGL_EXT_swap_control WGL_ARB_create_context  "));
  // The WGL string is asked for the DummyGLWindow's own device context.
  ASSERT_NE(nullptr, deviceContextAsked);
  EXPECT_EQ("DummyGLWindowClass", windowClassAsked);
}

TEST_F(ScriptedSources, AMissingSourceAddsNothingAndTheOtherIsStillRead) {
  EXPECT_EQ(Names({"WGL_B", "WGL_C"}), query(nullptr, "WGL_C WGL_B"));
  EXPECT_EQ(Names({"GL_A", "GL_B"}), query("GL_B GL_A", nullptr));
  // The WGL text is set but its function is not offered, so WGL_C must not appear, and the null
  // device context below confirms that nothing asked for it.
  EXPECT_EQ(Names({"GL_A", "GL_B"}), query("GL_B GL_A", "WGL_C", false));
  EXPECT_EQ(nullptr, deviceContextAsked);
  EXPECT_EQ(Names(), query(nullptr, nullptr));
  // Empty text and text of nothing but white space must give no names at all, not one empty name.
  EXPECT_EQ(Names(), query("", nullptr, false));
  EXPECT_EQ(Names(), query(" \t\r\n  ", "   "));
}

}  // namespace
}  // namespace velmora
