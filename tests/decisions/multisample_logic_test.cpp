// The multisample searches, their attribute lists and the rules for the mode's description, driven
// by scripted driver answers without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/AttribPairs.h"
#include "support/MultisampleModes.h"
#include "wgl/MultisampleLogic.h"

namespace velmora {
namespace {

using Pairs = AttribPairs;

// The terminator checks follow from the pair counts: four pairs fill indices 0 to 7, so the zero
// pair sits at 8 and 9, and nine pairs fill 0 to 17, so it sits at 18 and 19.
TEST(MultisampleLogic, AttributeListsInTheirOrderEndedByAZeroPair) {
  const CSAAAttribList csaa = csaaAttribList(csaaModes[3]);
  EXPECT_EQ((Pairs{{0x2041, 1}, {0x20B9, 8}, {0x2042, 16}, {0x2011, 1}}), pairsOf(csaa.data()));
  EXPECT_EQ(0, csaa[8]);
  EXPECT_EQ(0, csaa[9]);

  // Six is not a power of two, which shows that the sample count goes into the list as given,
  // without rounding.
  const MSAAAttribList msaa = msaaAttribList(6);
  EXPECT_EQ((Pairs{{0x2001, 1},
                   {0x2003, 0x2027},
                   {0x2014, 24},
                   {0x201B, 8},
                   {0x2022, 24},
                   {0x2023, 8},
                   {0x2011, 1},
                   {0x2041, 1},
                   {0x2042, 6}}),
            pairsOf(msaa.data()));
  EXPECT_EQ(0, msaa[18]);
  EXPECT_EQ(0, msaa[19]);
}

// Row numbers matter beyond this table: an attempt names its coverage mode by row, and the best
// CSAA search below walks the rows from 3 down to 0. Reordering them would change which mode is
// preferred.
TEST(MultisampleLogic, CoverageModeTable) {
  const std::vector<std::pair<std::string, Pairs>> expected = {
      {"8x CSAA", {{0x2041, 1}, {0x20B9, 4}, {0x2042, 8}, {0x2011, 1}}},
      {"16x CSAA", {{0x2041, 1}, {0x20B9, 4}, {0x2042, 16}, {0x2011, 1}}},
      {"8xQ (Quality) CSAA", {{0x2041, 1}, {0x20B9, 8}, {0x2042, 8}, {0x2011, 1}}},
      {"16xQ (Quality) CSAA", {{0x2041, 1}, {0x20B9, 8}, {0x2042, 16}, {0x2011, 1}}},
  };
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(expected[row].first, csaaModes[row].name);
    EXPECT_EQ(expected[row].second, pairsOf(csaaAttribList(csaaModes[row]).data()));
  }
}

// The return value and the count are kept apart because a driver may return TRUE and still report
// zero formats, a case the search has to treat as no success. A default answer is a refusal.
struct Answer {
  bool returnsTrue = false;
  std::uint32_t count = 0;
  std::int32_t format = 0;
};

struct SearchCase {
  const char* label;
  MultisampleSearch search;
  std::map<std::string, Answer> driver;  // modes not named return FALSE
  // This is the complete sequence of modes asked for, so an extra attempt after a success fails
  // the test just as a missing one does.
  std::vector<std::string> tried;
  std::int32_t format;      // 0: none found, the format stays at its start value 0
  const char* description;  // after a search that started with "previous"
};

// A success writes the name of its mode. When nothing is found the last call decides: FALSE
// empties the description, while TRUE with no format leaves the earlier text. The single-mode MSAA
// search differs and empties it in both situations.
TEST(MultisampleLogic, SearchesTryTheirModesInOrderAndDescribeTheResult) {
  const Answer none = {true, 0, 0};
  // The CSAA rows show how a sample count picks the modes: 2 and 4 try the plain 16x and 8x, while
  // 8 and 16 try the quality versions. That is why the 4-sample case finds nothing although the
  // driver offers 16xQ.
  const SearchCase cases[] = {
      {"best CSAA, the quality 8x mode",
       bestCSAASearch(),
       {{"8xQ (Quality) CSAA", {true, 1, 7}}, {"8x CSAA", {true, 1, 9}}},
       {"16xQ (Quality) CSAA", "8xQ (Quality) CSAA"},
       7,
       "8xQ (Quality) CSAA"},
      {"best CSAA, nothing: no MSAA attempt follows",
       bestCSAASearch(),
       {},
       {"16xQ (Quality) CSAA", "8xQ (Quality) CSAA", "16x CSAA", "8x CSAA"},
       0,
       ""},
      {"best CSAA, last call TRUE with no format keeps the description",
       bestCSAASearch(),
       {{"8x CSAA", none}},
       {"16xQ (Quality) CSAA", "8xQ (Quality) CSAA", "16x CSAA", "8x CSAA"},
       0,
       "previous"},
      {"best MSAA, 8 samples at most",
       bestMSAASearch(),
       {{"8x MSAA", {true, 1, 3}}, {"4x MSAA", {true, 1, 4}}},
       {"16x MSAA", "8x MSAA"},
       3,
       "8x MSAA"},
      {"best MSAA, only one sample",
       bestMSAASearch(),
       {{"1x MSAA", {true, 2, 11}}},
       {"16x MSAA", "8x MSAA", "4x MSAA", "2x MSAA", "1x MSAA"},
       11,
       "1x MSAA"},
      {"best MSAA, TRUE with no format is no success",
       bestMSAASearch(),
       {{"16x MSAA", none}, {"8x MSAA", none}, {"4x MSAA", {true, 1, 5}}},
       {"16x MSAA", "8x MSAA", "4x MSAA"},
       5,
       "4x MSAA"},
      {"best MSAA, last call FALSE empties the description",
       bestMSAASearch(),
       {{"16x MSAA", none}},
       {"16x MSAA", "8x MSAA", "4x MSAA", "2x MSAA", "1x MSAA"},
       0,
       ""},
      {"best MSAA, last call TRUE with no format keeps it",
       bestMSAASearch(),
       {{"1x MSAA", none}},
       {"16x MSAA", "8x MSAA", "4x MSAA", "2x MSAA", "1x MSAA"},
       0,
       "previous"},
      {"CSAA for 2 samples",
       csaaSearch(2),
       {{"8x CSAA", {true, 1, 6}}},
       {"16x CSAA", "8x CSAA"},
       6,
       "8x CSAA"},
      {"CSAA for 4 samples, nothing",
       csaaSearch(4),
       {{"16xQ (Quality) CSAA", {true, 1, 6}}},
       {"16x CSAA", "8x CSAA"},
       0,
       ""},
      {"CSAA for 8 samples",
       csaaSearch(8),
       {{"16xQ (Quality) CSAA", {true, 1, 2}}},
       {"16xQ (Quality) CSAA"},
       2,
       "16xQ (Quality) CSAA"},
      {"CSAA for 16 samples, last TRUE with no format",
       csaaSearch(16),
       {{"8xQ (Quality) CSAA", none}},
       {"16xQ (Quality) CSAA", "8xQ (Quality) CSAA"},
       0,
       "previous"},
      {"MSAA for 6 samples", msaaSearch(6), {{"6x MSAA", {true, 1, 8}}}, {"6x MSAA"}, 8, "6x MSAA"},
      {"MSAA for 6 samples refused", msaaSearch(6), {}, {"6x MSAA"}, 0, ""},
      {"MSAA, TRUE with no format still empties",
       msaaSearch(4),
       {{"4x MSAA", none}},
       {"4x MSAA"},
       0,
       ""},
  };
  for (const SearchCase& c : cases) {
    std::vector<std::string> tried;
    std::int32_t format = 0;
    // The starting text is a marker: finding it unchanged afterwards means that the search did not
    // write to the buffer.
    char description[multisampleDescriptionSize] = "previous";
    const bool found = runMultisampleSearch(
        c.search,
        [&](const std::int32_t* list, std::int32_t* index, std::uint32_t* count) {
          // The mode is worked out from the attribute list itself, so a search that built the
          // wrong list would be recorded under another name or refused.
          const std::string mode = multisampleModeAskedFor(list);
          tried.push_back(mode);
          const auto answer = c.driver.find(mode);
          if (answer == c.driver.end()) {
            // A refusal leaves the index and the count untouched, so the search cannot count on
            // the driver having written them.
            return false;
          }
          *index = answer->second.format;
          *count = answer->second.count;
          return answer->second.returnsTrue;
        },
        &format, description, sizeof description);
    EXPECT_EQ(c.tried, tried) << c.label;
    EXPECT_EQ(c.format, format) << c.label;
    // A found format can be read off the number here because the successful answers in the table
    // use non-zero formats.
    EXPECT_EQ(c.format != 0, found) << c.label;
    EXPECT_STREQ(c.description, description) << c.label;
  }
}

TEST(MultisampleLogic, DescriptionNeverPassesItsBuffer) {
  // The four extra bytes act as a guard zone: they are filled with a known character and must
  // still hold it after each write.
  char buffer[multisampleDescriptionSize + 4];
  // The first member chooses between coverage and plain multisampling, the second is a table row
  // or a sample count. The smallest int is written as a subtraction because 2147483648 does not
  // fit an int before the minus sign applies. The extreme counts give the longest sample numbers.
  const MultisampleAttempt attempts[] = {
      {true, 3}, {false, 16}, {false, -2147483647 - 1}, {false, 2147483647}};
  const char* expected[] = {"16xQ (Quality) CSAA", "16x MSAA", "-2147483648x MSAA",
                            "2147483647x MSAA"};
  for (int i = 0; i < 4; ++i) {
    // The buffer is refilled on each pass, so damage to the guard bytes is tied to the attempt
    // being checked.
    std::memset(buffer, '#', sizeof buffer);
    describeAttempt(attempts[i], buffer, multisampleDescriptionSize);
    EXPECT_STREQ(expected[i], buffer);
    EXPECT_EQ(std::string(4, '#'), std::string(buffer + multisampleDescriptionSize, 4));
  }
  // A short buffer truncates instead of overrunning.
  std::memset(buffer, '#', sizeof buffer);
  // A size of 6 leaves room for five characters and the terminator, so the text stops after the
  // space, and index 6 is the first byte that must stay untouched.
  describeAttempt({true, 3}, buffer, 6);
  EXPECT_STREQ("16xQ ", buffer);
  EXPECT_EQ('#', buffer[6]);
}

// The match respects case and ignores word boundaries, so a name inside a longer one counts as
// listed. An empty or null text lists nothing.
TEST(MultisampleLogic, ExtensionTextIsSearchedAsPlainSubstring) {
  struct Case {
    const char* text;
    const char* name;
    bool listed;
  };
  const Case cases[] = {
      {"WGL_ARB_pixel_format WGL_NV_multisample_coverage", "WGL_NV_multisample_coverage", true},
      // The GL name occurs inside the WGL one.
      {"WGL_ARB_pixel_format WGL_NV_multisample_coverage", "GL_NV_multisample_coverage", true},
      {"GL_NV_multisample_coverage_extra", "GL_NV_multisample_coverage", true},
      {"GL_ARB_multisample", "GL_NV_multisample_coverage", false},
      {"gl_nv_multisample_coverage", "GL_NV_multisample_coverage", false},
      {"", "GL_NV_multisample_coverage", false},
      {nullptr, "GL_NV_multisample_coverage", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.listed, textContains(c.text, c.name))
        << (c.text != nullptr ? c.text : "(null)") << " / " << c.name;
  }
}

}  // namespace
}  // namespace velmora
