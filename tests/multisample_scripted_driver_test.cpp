// The multisample selection on scripted drivers: the pixel-format search entry point and the WGL
// extension string are handed out by a lookup that is in place from the program's start, so the
// cached entry point is the scripted one; it answers from the script alone. The GL extension string
// is scripted through the table. Nothing the real driver offers reaches a case: its formats and
// texts differ from one Wine and Mesa to the next (real formats: multisample_selection_test).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/PlatformCalls.h"
#include "support/AssertionRecorder.h"
#include "support/MultisampleModes.h"
#include "wgl/WGL_ARB_multisample.h"

namespace velmora {
namespace {

// Runs the multisample selection against a table of driver behaviours and checks which modes it
// asks for, in what order, and what it reports. A lookup installed before main hands out
// scriptedChoose and scriptedExtensionsString, which answer from the global script and log each
// call in the global seen. An Answer is what one search attempt returns: the result, the number of
// formats found and the format itself. For each case the test first runs a selection that leaves a
// known description, then loads the case's script, clears seen and runs the selection under test.
struct Answer {
  BOOL result = FALSE;
  UINT count = 0;
  int format = 0;
};

enum class Text { kNull, kScripted };

// A driver with plain multisampling and no coverage sampling unless a case says otherwise.
struct DriverScript {
  Text gl = Text::kScripted;
  std::string glText = "GL_ARB_multisample GL_ARB_framebuffer_sRGB";
  bool wglOffered = true;
  Text wgl = Text::kScripted;
  std::string wglText = "WGL_ARB_extensions_string WGL_ARB_multisample WGL_ARB_pixel_format";
  std::map<std::string, Answer> answers;  // modes not named: FALSE
};

// Log of one selection. The two flags start true and are and-ed with each call, so a single bad
// call keeps them false; with no calls they stay true.
struct Seen {
  std::vector<std::string> attempts;
  int glTextFetches = 0;
  int wglTextFetches = 0;
  bool everyCallOnTheCurrentDC = true;
  bool everyCallAsksForOneFormat = true;
};

// Global because the platform calls the scripted functions without a context argument.
DriverScript script;
Seen seen;

BOOL WINAPI scriptedChoose(HDC dc, const int* attribs, const FLOAT* floats, UINT maxFormats,
                           int* formats, UINT* count) {
  seen.attempts.push_back(multisampleModeAskedFor(attribs));
  seen.everyCallOnTheCurrentDC &= dc != nullptr && dc == sys().wglGetCurrentDC();
  seen.everyCallAsksForOneFormat &= maxFormats == 1 && floats == nullptr;
  const auto answer = script.answers.find(seen.attempts.back());
  if (answer == script.answers.end()) {
    return FALSE;
  }
  *formats = answer->second.format;
  *count = answer->second.count;
  return answer->second.result;
}

const char* WINAPI scriptedExtensionsString(HDC dc) {
  ++seen.wglTextFetches;
  seen.everyCallOnTheCurrentDC &= dc != nullptr && dc == sys().wglGetCurrentDC();
  switch (script.wgl) {
    case Text::kNull:
      return nullptr;
    case Text::kScripted:
      return script.wglText.c_str();
  }
  return nullptr;
}

PROC WINAPI scriptedLookup(LPCSTR name) {
  if (std::strcmp(name, "wglChoosePixelFormatARB") == 0) {
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&scriptedChoose));
  }
  if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
    return script.wglOffered
               ? reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&scriptedExtensionsString))
               : nullptr;
  }
  // Every other name goes to the real driver, so the remaining WGL entry points work as usual.
  return realPlatformCalls().wglGetProcAddress(name);
}

const GLubyte* WINAPI scriptedGetString(GLenum name) {
  if (name != GL_EXTENSIONS) {
    return realPlatformCalls().glGetString(name);
  }
  ++seen.glTextFetches;
  switch (script.gl) {
    case Text::kNull:
      return nullptr;
    case Text::kScripted:
      return reinterpret_cast<const GLubyte*>(script.glText.c_str());
  }
  return nullptr;
}

// Constructed during static initialisation, so sys() has to be usable before main. It stays in
// place for the whole program, while the glGetString override lasts only for the test.
ScopedOverride<decltype(PlatformCalls::wglGetProcAddress)> programLookup(sys().wglGetProcAddress,
                                                                         &scriptedLookup);

// The search call succeeds but finds no matching format. The selection must judge by the count and
// not by the result alone.
const Answer kNoFormat = {TRUE, 0, 0};
constexpr const char* kCoverageWGLText = "WGL_ARB_pixel_format WGL_NV_multisample_coverage";
// Three samples are not among the counts that a best-mode search tries, so this text after a
// selection can only be left over from the priming one.
constexpr const char* kPrimedDescription = "3x MSAA";

struct SelectionCase {
  const char* label;
  DriverScript driver;
  int samples;  // -1: the best mode
  std::vector<std::string> tried;
  // The format expected back: 0 when nothing was found, -1 when any positive number will do
  // because the real driver picks it.
  int format;
  const char* description;  // after a selection that left kPrimedDescription
  int glTextFetches;
  int wglTextFetches;
};

// Lists coverage sampling in the WGL text and leaves the GL text to the real driver.
DriverScript coverageDriver(std::map<std::string, Answer> answers) {
  DriverScript driver;
  driver.wgl = Text::kScripted;
  driver.wglText = kCoverageWGLText;
  driver.answers = std::move(answers);
  return driver;
}

// Both texts stay real, so the rows built on this expect plain MSAA modes on a driver that does
// not list coverage sampling.
DriverScript plainDriver(std::map<std::string, Answer> answers) {
  DriverScript driver;
  driver.answers = std::move(answers);
  return driver;
}

// In the order tried by a best-mode search: both quality modes first, and 16x before 8x within
// each pair.
const std::vector<std::string> kAllCoverageRows = {"16xQ (Quality) CSAA", "8xQ (Quality) CSAA",
                                                   "16x CSAA", "8x CSAA"};
const std::vector<std::string> kAllSampleCounts = {"16x MSAA", "8x MSAA", "4x MSAA", "2x MSAA",
                                                   "1x MSAA"};

std::vector<SelectionCase> selectionCases() {
  DriverScript glNull = coverageDriver({{"16x CSAA", {TRUE, 1, 12}}});
  glNull.gl = Text::kNull;
  DriverScript glListsOnlyGLName = plainDriver({{"8x MSAA", {TRUE, 1, 9}}});
  glListsOnlyGLName.gl = Text::kScripted;
  glListsOnlyGLName.glText = "GL_ARB_multisample GL_NV_multisample_coverage";
  DriverScript noWGLString = plainDriver({{"1x MSAA", {TRUE, 1, 2}}});
  noWGLString.wglOffered = false;
  return {
      // The GL name occurs inside the WGL name: both tests pass on the WGL text alone.
      {"CSAA, none of the four rows", coverageDriver({}), -1, kAllCoverageRows, 0, "", 1, 1},
      {"CSAA, best is the quality 8x mode",
       coverageDriver({{"8xQ (Quality) CSAA", {TRUE, 1, 5}}}),
       -1,
       {"16xQ (Quality) CSAA", "8xQ (Quality) CSAA"},
       5,
       "8xQ (Quality) CSAA",
       1,
       1},
      {"CSAA, last row TRUE with no format", coverageDriver({{"8x CSAA", kNoFormat}}), -1,
       kAllCoverageRows, 0, kPrimedDescription, 1, 1},
      {"CSAA for 2 samples",
       coverageDriver({{"8x CSAA", {TRUE, 1, 4}}}),
       2,
       {"16x CSAA", "8x CSAA"},
       4,
       "8x CSAA",
       1,
       1},
      {"CSAA for 4 samples", coverageDriver({}), 4, {"16x CSAA", "8x CSAA"}, 0, "", 1, 1},
      {"CSAA for 8 samples",
       coverageDriver({}),
       8,
       {"16xQ (Quality) CSAA", "8xQ (Quality) CSAA"},
       0,
       "",
       1,
       1},
      {"CSAA for 16 samples",
       coverageDriver({{"16xQ (Quality) CSAA", {TRUE, 1, 3}}}),
       16,
       {"16xQ (Quality) CSAA"},
       3,
       "16xQ (Quality) CSAA",
       1,
       1},
      // A null GL text is asked for again at the next test of the same selection.
      {"GL text null, WGL lists coverage",
       glNull,
       -1,
       {"16xQ (Quality) CSAA", "8xQ (Quality) CSAA", "16x CSAA"},
       12,
       "16x CSAA",
       2,
       1},
      {"only the GL name listed: plain multisampling",
       glListsOnlyGLName,
       -1,
       {"16x MSAA", "8x MSAA"},
       9,
       "8x MSAA",
       1,
       1},
      {"no WGL extension string: plain multisampling", noWGLString, -1, kAllSampleCounts, 2,
       "1x MSAA", 1, 0},
      {"MSAA, TRUE with no format is no success",
       plainDriver({{"16x MSAA", kNoFormat}, {"8x MSAA", {TRUE, 1, 8}}}),
       -1,
       {"16x MSAA", "8x MSAA"},
       8,
       "8x MSAA",
       1,
       1},
      {"MSAA, last call FALSE", plainDriver({{"2x MSAA", kNoFormat}}), -1, kAllSampleCounts, 0, "",
       1, 1},
      {"MSAA, last call TRUE with no format", plainDriver({{"1x MSAA", kNoFormat}}), -1,
       kAllSampleCounts, 0, kPrimedDescription, 1, 1},
      {"MSAA for 6 samples",
       plainDriver({{"6x MSAA", {TRUE, 1, 6}}}),
       6,
       {"6x MSAA"},
       6,
       "6x MSAA",
       1,
       1},
      {"MSAA for 6 samples, TRUE with no format",
       plainDriver({{"6x MSAA", kNoFormat}}),
       6,
       {"6x MSAA"},
       0,
       "",
       1,
       1},
      // As Debian 12's Mesa answers: FALSE for 16 and 8 samples, one format for 4.
      {"largest mode 4 samples",
       plainDriver({{"4x MSAA", {TRUE, 1, 41}}, {"2x MSAA", {TRUE, 1, 41}}}),
       -1,
       {"16x MSAA", "8x MSAA", "4x MSAA"},
       41,
       "4x MSAA",
       1,
       1},
  };
}

TEST(MultisampleScriptedDriver, SearchOrderDescriptionAndExtensionTexts) {
  ScopedAssertionRecorder assertions;
  ScopedOverride getString(sys().glGetString, &scriptedGetString);
  for (const SelectionCase& c : selectionCases()) {
    SCOPED_TRACE(c.label);
    // A selection on a plain driver leaves a description of its own first.
    script = plainDriver({{kPrimedDescription, {TRUE, 1, 33}}});
    int format = 0;
    chooseMultisampleFormat(3, &format);
    ASSERT_EQ(33, format);
    ASSERT_STREQ(kPrimedDescription, chosenMultisampleDescription());

    script = c.driver;
    seen = Seen{};
    format = -7;
    if (c.samples == -1) {
      chooseBestMultisampleFormat(&format);
    } else {
      chooseMultisampleFormat(c.samples, &format);
    }
    EXPECT_EQ(c.tried, seen.attempts);
    EXPECT_EQ(c.format, format);
    EXPECT_STREQ(c.description, chosenMultisampleDescription());
    // Each selection reads its own DummyGLWindow's texts: those of the one before were dropped.
    EXPECT_EQ(c.glTextFetches, seen.glTextFetches);
    EXPECT_EQ(c.wglTextFetches, seen.wglTextFetches);
    EXPECT_TRUE(seen.everyCallOnTheCurrentDC);
    EXPECT_TRUE(seen.everyCallAsksForOneFormat);
    EXPECT_EQ(nullptr, sys().wglGetCurrentContext());
  }
  EXPECT_TRUE(assertions.reports().empty());
}

}  // namespace
}  // namespace velmora
