// The depth, stencil and sRGB request: how it resolves, the order in which the driver is asked
// when it cannot meet it, the lists asked with, and the walk over multisample and plain formats,
// driven by scripted driver answers without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GLVersion.h"
#include "support/AttribPairs.h"
#include "support/MultisampleModes.h"
#include "wgl/PixelFormatLogic.h"

namespace velmora {
namespace {

using Pairs = AttribPairs;

// Turning sizes into text such as "24/8 sRGB" lets the tests compare whole sequences and gives
// readable failure messages.
std::string sizesText(const FramebufferSizes& sizes) {
  return std::to_string(sizes.depthBits) + "/" + std::to_string(sizes.stencilBits) +
         (sizes.srgb ? " sRGB" : "");
}

// Any negative size means that the caller left it open, so -2 and -100 count the same as -1. Zero
// is an explicit wish for no bits, and asking for sRGB alone is already enough to leave the
// default.
TEST(PixelFormatLogic, OnlyTheAllDefaultRequestIsTheSpecifiedOne) {
  struct Case {
    FramebufferRequest request;
    bool specified;
  };
  const Case cases[] = {
      {{-1, -1, false}, true}, {{-2, -100, false}, true}, {{16, -1, false}, false},
      {{-1, 0, false}, false}, {{0, 0, false}, false},    {{-1, -1, true}, false},
      {{24, 8, false}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.specified, isSpecifiedFramebuffer(c.request))
        << c.request.depthBits << "/" << c.request.stencilBits << " " << c.request.srgb;
  }
}

// Each size resolves on its own: an open one takes 16/0 for a plain format or 24/8 for a
// multisampled one, and a given one is kept. So 32/-5 with multisampling becomes 32/8, and 0/0
// stays 0/0.
TEST(PixelFormatLogic, NegativeSizesResolveToThoseOfThePlainOrTheMultisampleFormat) {
  struct Case {
    FramebufferRequest request;
    bool multisample;
    const char* sizes;
  };
  const Case cases[] = {
      {{-1, -1, false}, false, "16/0"}, {{-1, -1, false}, true, "24/8"},
      {{-1, 8, false}, false, "16/8"},  {{24, -1, true}, false, "24/0 sRGB"},
      {{32, -5, false}, true, "32/8"},  {{0, 0, true}, true, "0/0 sRGB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.sizes, sizesText(resolvedSizes(c.request, c.multisample))) << c.sizes;
  }
}

std::vector<std::string> fallbackOf(const FramebufferSizes& wanted, bool srgbOffered) {
  const FramebufferFallback fallback = framebufferFallback(wanted, srgbOffered);
  std::vector<std::string> texts;
  // The candidates sit in storage of fixed capacity, so the count, not the size of that storage,
  // says how many are valid.
  for (std::int32_t i = 0; i < fallback.count; ++i) {
    texts.push_back(sizesText(fallback.candidates[i]));
  }
  return texts;
}

// Depth steps down through the standard sizes 32, 24, 16 and 0 below the wanted one, stencil
// through 8 and 0, and the pairs are sorted by their total number of steps. For 40/16 that makes 5
// depths times 3 stencils, 15 candidates. A size above all the standard ones with sRGB wanted and
// offered doubles this to 30.
TEST(PixelFormatLogic, FallbackAsksNearestFirst) {
  struct Case {
    FramebufferSizes wanted;
    bool srgbOffered;
    std::vector<std::string> order;
  };
  // In the 24/8 row, 16/8 and 24/0 are both one step away, and 16/8 comes first because it keeps
  // the stencil. The same rule puts 0/8 before 16/0.
  const Case cases[] = {
      // Fewest steps down first; on a tie the stencil is kept.
      {{24, 8, false}, false, {"24/8", "16/8", "24/0", "0/8", "16/0", "0/0"}},
      {{16, 0, false}, false, {"16/0", "0/0"}},
      {{0, 0, false}, false, {"0/0"}},
      // A size between the standard ones, and one above them all.
      {{20, 0, false}, false, {"20/0", "16/0", "0/0"}},
      {{40, 16, false},
       false,
       {"40/16", "32/16", "40/8", "24/16", "32/8", "40/0", "16/16", "24/8", "32/0", "0/16", "16/8",
        "24/0", "0/8", "16/0", "0/0"}},
      // Every size with sRGB before any without it.
      {{16, 8, true},
       true,
       {"16/8 sRGB", "0/8 sRGB", "16/0 sRGB", "0/0 sRGB", "16/8", "0/8", "16/0", "0/0"}},
      // sRGB not offered: never asked for.
      {{16, 8, true}, false, {"16/8", "0/8", "16/0", "0/0"}},
      // Offered but not wanted.
      {{16, 0, false}, true, {"16/0", "0/0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.order, fallbackOf(c.wanted, c.srgbOffered)) << sizesText(c.wanted);
  }
  // The largest request fills the capacity exactly.
  EXPECT_EQ(static_cast<std::int32_t>(maxFramebufferCandidates),
            framebufferFallback({33, 9, true}, true).count);
}

// The sRGB pair is added at the end, and left out entirely when not wanted. Sizes of zero are
// still written as pairs, so the driver is told about them explicitly.
TEST(PixelFormatLogic, AttributeListsAskForTheSizesAndSRGBOnlyWhenWanted) {
  EXPECT_EQ((Pairs{{0x2001, 1},
                   {0x2010, 1},
                   {0x2011, 1},
                   {0x2013, 0x202B},
                   {0x2003, 0x2027},
                   {0x2014, 24},
                   {0x2022, 24},
                   {0x2023, 8},
                   {0x2041, 0}}),
            pairsOf(plainAttribList({24, 8, false}).data()));
  // With sRGB the list has ten pairs in indices 0 to 19, so index 20 must hold the zero that ends
  // it.
  const PlainAttribList srgb = plainAttribList({0, 0, true});
  EXPECT_EQ((Pairs{{0x2001, 1},
                   {0x2010, 1},
                   {0x2011, 1},
                   {0x2013, 0x202B},
                   {0x2003, 0x2027},
                   {0x2014, 24},
                   {0x2022, 0},
                   {0x2023, 0},
                   {0x2041, 0},
                   {0x20A9, 1}}),
            pairsOf(srgb.data()));
  EXPECT_EQ(0, srgb[20]);

  // The multisample list keeps its order, the sizes in place of 24 and 8.
  EXPECT_EQ((Pairs{{0x2001, 1},
                   {0x2003, 0x2027},
                   {0x2014, 24},
                   {0x201B, 8},
                   {0x2022, 32},
                   {0x2023, 0},
                   {0x2011, 1},
                   {0x2041, 1},
                   {0x2042, 4},
                   {0x20A9, 1}}),
            pairsOf(msaaAttribList(4, FramebufferSizes{32, 0, true}).data()));
  // The form without sizes has to stay equal to asking for 24/8 without sRGB, so that callers of
  // either one get the same format.
  EXPECT_EQ(pairsOf(msaaAttribList(2).data()),
            pairsOf(msaaAttribList(2, FramebufferSizes{24, 8, false}).data()));
  // The coverage list gains the sizes it otherwise leaves to the driver.
  EXPECT_EQ((Pairs{{0x2041, 1}, {0x20B9, 8}, {0x2042, 16}, {0x2011, 1}, {0x2022, 16}, {0x2023, 8}}),
            pairsOf(csaaAttribList(csaaModes[3], FramebufferSizes{16, 8, false}).data()));
  // The sized coverage list has its own type because it needs room for more pairs: seven here, in
  // indices 0 to 13, with the ending zero at 14.
  const SizedCSAAAttribList coverageSRGB =
      csaaAttribList(csaaModes[0], FramebufferSizes{24, 0, true});
  EXPECT_EQ((Pairs{{0x2041, 1},
                   {0x20B9, 4},
                   {0x2042, 8},
                   {0x2011, 1},
                   {0x2022, 24},
                   {0x2023, 0},
                   {0x20A9, 1}}),
            pairsOf(coverageSRGB.data()));
  EXPECT_EQ(0, coverageSRGB[14]);
}

// A scripted driver: which lists it has a format for, by what they ask.
struct Offer {
  bool multisample;  // false: a plain list
  std::int32_t samples;
  std::int32_t depthBits, stencilBits;
  bool srgb;
};

// Turns a list back into a key such as "4x MSAA 24/8 sRGB" or "plain 16/0", which the scripted
// driver looks up and the test records. An attribute absent from the list reads as 0, because the
// map creates missing entries with that value.
std::string askedFor(const std::int32_t* list) {
  std::map<std::int32_t, std::int32_t> values;
  // Names sit at even indices and a zero name ends the list, so the loop depends on the list being
  // terminated.
  for (int i = 0; list[i] != 0; i += 2) {
    values[list[i]] = list[i + 1];
  }
  const std::string sizes = std::to_string(values[depthBitsAttrib]) + "/" +
                            std::to_string(values[stencilBitsAttrib]) +
                            (values[framebufferSRGBCapableAttrib] != 0 ? " sRGB" : "");
  // A list without sample buffers is labelled plain before its mode is looked up, since it has no
  // multisample mode to name.
  return (values[sampleBuffersAttrib] != 0 ? multisampleModeAskedFor(list) : "plain") + " " + sizes;
}

// For each candidate in the fallback order the multisample modes are tried first, then a plain
// format of the same sizes, and only then the next candidate. A smaller size or the loss of sRGB
// is therefore a later resort than the loss of multisampling.
TEST(PixelFormatLogic, SearchTriesMultisampleThenPlainAtEachStep) {
  struct Case {
    const char* label;
    FramebufferSizes wanted;
    bool srgbOffered;
    bool bestMultisample;                         // else a plain request
    std::map<std::string, std::int32_t> formats;  // answer of a list, by askedFor
    std::vector<std::string> tried;
    std::int32_t format;
    // This is the index into the fallback order, not a format number, and it is -1 when no
    // candidate was met.
    std::int32_t candidate;
    bool multisampled;
    const char* description;
  };
  // In the stencil 16 case the order is 24/16, 16/16, 24/8, so the hit has index 2. In the case
  // where sRGB comes without multisampling, format 55 is never reached, because the plain sRGB
  // format of the first candidate wins. The failed multisample attempts before it have emptied the
  // description, while plain requests leave it alone.
  const Case cases[] = {
      {"plain 24/8 at once",
       {24, 8, false},
       false,
       false,
       {{"plain 24/8", 209}},
       {"plain 24/8"},
       209,
       0,
       false,
       "previous"},
      {"plain stencil 16 falls back to 8",
       {24, 16, false},
       false,
       false,
       {{"plain 24/8", 89}},
       {"plain 24/16", "plain 16/16", "plain 24/8"},
       89,
       2,
       false,
       "previous"},
      {"best MSAA with sRGB: 4 samples",
       {24, 8, true},
       true,
       true,
       {{"4x MSAA 24/8 sRGB", 175}},
       {"16x MSAA 24/8 sRGB", "8x MSAA 24/8 sRGB", "4x MSAA 24/8 sRGB"},
       175,
       0,
       true,
       "4x MSAA"},
      {"sRGB only without multisampling: the plain sRGB format before multisampling without it",
       {24, 8, true},
       true,
       true,
       {{"plain 24/8 sRGB", 209}, {"4x MSAA 24/8", 55}},
       {"16x MSAA 24/8 sRGB", "8x MSAA 24/8 sRGB", "4x MSAA 24/8 sRGB", "2x MSAA 24/8 sRGB",
        "1x MSAA 24/8 sRGB", "plain 24/8 sRGB"},
       209,
       0,
       false,
       ""},
      {"nothing at all", {0, 0, false}, false, false, {}, {"plain 0/0"}, 0, -1, false, "previous"},
  };
  for (const Case& c : cases) {
    const FramebufferFallback fallback = framebufferFallback(c.wanted, c.srgbOffered);
    const MultisampleSearch best = bestMSAASearch();
    std::vector<std::string> tried;
    char description[multisampleDescriptionSize] = "previous";
    // A null search pointer asks for plain formats only, so no multisample list is sent and the
    // description stays as it was.
    const FramebufferSearchResult result = runFramebufferSearch(
        fallback, c.bestMultisample ? &best : nullptr,
        [&](const std::int32_t* list, std::int32_t* format, std::uint32_t* count) {
          // The request is recorded before the look-up, so refused lists appear in the sequence
          // too.
          tried.push_back(askedFor(list));
          const auto offered = c.formats.find(tried.back());
          if (offered == c.formats.end()) {
            return false;
          }
          *format = offered->second;
          *count = 1;
          return true;
        },
        description, sizeof description);
    EXPECT_EQ(c.tried, tried) << c.label;
    EXPECT_EQ(c.format, result.format) << c.label;
    EXPECT_EQ(c.candidate, result.candidate) << c.label;
    EXPECT_EQ(c.multisampled, result.multisampled) << c.label;
    EXPECT_STREQ(c.description, description) << c.label;
  }
}

// The actual format may exceed the request in size or have sRGB unasked, but must not fall short
// in any part. Open sizes are resolved first, according to whether the format has samples: 16/0
// meets the default without samples, but with 4 samples it is measured against 24/8 and fails.
TEST(PixelFormatLogic, ARequestIsMetByAtLeastItsSizesAndSRGB) {
  struct Case {
    FramebufferRequest request;
    std::int32_t depth, stencil, samples;
    bool srgb, met;
  };
  const Case cases[] = {
      {{-1, -1, false}, 16, 0, 0, false, true},
      {{-1, -1, false}, 24, 8, 4, false, true},
      // A multisampled format is measured by the multisample sizes.
      {{-1, -1, false}, 16, 0, 4, false, false},
      {{24, 8, false}, 24, 8, 0, false, true},
      {{24, 8, false}, 32, 8, 0, true, true},
      {{24, 8, false}, 24, 0, 0, false, false},
      {{24, 16, false}, 24, 8, 0, false, false},
      {{-1, -1, true}, 16, 0, 0, false, false},
      {{-1, -1, true}, 16, 0, 0, true, true},
      {{0, 0, false}, 0, 0, 0, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.met, meetsFramebufferRequest(c.request, c.depth, c.stencil, c.samples, c.srgb))
        << c.request.depthBits << "/" << c.request.stencilBits << " " << c.request.srgb
        << " against " << c.depth << "/" << c.stencil << " x" << c.samples << " " << c.srgb;
  }
}

// Versions 3.0 to 3.3 map to 0 to 3 and 4.0 to 4.2 to 4 to 6, so indices compare in the order of
// the versions. Anything newer gives 7 and anything older gives 0.
TEST(GLVersion, NamesTheLadderIndexOfAVersion) {
  // This is checked while compiling: the function must remain constexpr, or the test does not
  // build.
  static_assert(glVersion(3, 3) == 3, "usable where a constant is needed");
  struct Case {
    std::int32_t major, minor, index;
  };
  // The minor is limited within its major version. Without that, 3.4 would slide to index 4, which
  // belongs to 4.0, and 4.-2 would drop to 2, which belongs to 3.2. The row with the largest
  // integers must give 7 even though adding to such a minor would overflow.
  const Case cases[] = {
      {3, 0, 0},
      {3, 1, 1},
      {3, 2, 2},
      {3, 3, 3},
      {4, 0, 4},
      {4, 1, 5},
      {4, 2, 6},
      // Beyond the ladder: newer than 4.2 starts at its top and no minimum can reach it.
      {4, 3, 7},
      {4, 6, 7},
      {5, 0, 7},
      {2147483647, 2147483647, 7},
      // Older than 3.0: the oldest the framework makes.
      {2, 1, 0},
      {1, 0, 0},
      {0, 0, 0},
      {-3, 5, 0},
      // Minors OpenGL 3 never had, and negative ones.
      {3, 4, 3},
      {3, 9, 3},
      {3, -1, 0},
      {4, -2, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.index, glVersion(c.major, c.minor)) << c.major << "." << c.minor;
  }
}

}  // namespace
}  // namespace velmora
