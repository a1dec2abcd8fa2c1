// The clipboard's rules: which byte strings are well-formed UTF-8 (every boundary of every
// sequence length), how far a UTF-16 block reaches when it may lack its NUL, the pauses before a
// busy clipboard is tried again, and which owners are asked whether they answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "clipboard/ClipboardLogic.h"

namespace velmora {
namespace {

// The UTF-8 form of a code point, written out by hand so that invalid ones can be made too.
std::string encoded(std::uint32_t codePoint) {
  std::string bytes;
  // Each lead byte carries the high bits and each following byte six more. No branch checks
  // whether the code point is allowed, so the caller can ask for bytes that a strict encoder would
  // never produce.
  if (codePoint < 0x80) {
    bytes += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    // The smallest code point here, 0x80, becomes C2 80.
    bytes += static_cast<char>(0xC0 | (codePoint >> 6));
    bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // Surrogates pass through this branch unhindered: 0xD800 becomes ED A0 80.
    bytes += static_cast<char>(0xE0 | (codePoint >> 12));
    bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // Nothing bounds the top either, so 0x110000, one past the last code point, becomes F4 90 80
    // 80.
    bytes += static_cast<char>(0xF0 | (codePoint >> 18));
    bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return bytes;
}

TEST(Utf8Validation, TheBoundariesOfEverySequenceLength) {
  struct Case {
    std::uint32_t codePoint;
    bool valid;
  };
  // The cases start at 0x01 because a zero byte would end the C string handed to the validator.
  const Case cases[] = {
      {0x01, true},     {0x7F, true},      {0x80, true},      {0x7FF, true},   {0x800, true},
      {0xD7FF, true},   {0xD800, false},   {0xDBFF, false},   {0xDC00, false}, {0xDFFF, false},
      {0xE000, true},   {0xFFFD, true},    {0xFFFF, true},    {0x10000, true}, {0x1F600, true},
      {0x10FFFF, true}, {0x110000, false}, {0x13FFFF, false},
  };
  for (const Case& c : cases) {
    // The plain letters on both sides show that checking starts and resumes correctly around the
    // sequence.
    const std::string text = "x" + encoded(c.codePoint) + "y";
    EXPECT_EQ(c.valid, isValidUtf8(text.c_str())) << std::hex << c.codePoint;
  }
}

TEST(Utf8Validation, OverlongCutAndStrayBytesAreRefused) {
  // The first four entries are overlong: E0 9F BF would decode to 0x7FF, which fits in two bytes.
  // Those that simply stop early are cut off by the terminating NUL, so the validator must not
  // read beyond it.
  const char* const refused[] = {
      "\xC0\x80",
      "\xC1\xBF",
      "\xE0\x9F\xBF",
      "\xF0\x8F\xBF\xBF",
      "\xC2",
      "\xE2\x82",
      "\xF0\x9F\x98",
      "\xE2\x82z",
      "\x80",
      "\xBF",
      "a\x80z",
      "\xF5\x80\x80\x80",
      "\xF8\x88\x80\x80\x80",
      "\xFE",
      "\xFF",
      "\xC2\xC2\x80",
      "\xE2\x28\xA1",
      "\xF0\x9F\x98\x28",
  };
  for (const char* text : refused) {
    std::string hex;
    // The cast keeps bytes from 0x80 on positive. They are printed in decimal, so C2 shows as 194.
    for (const char* p = text; *p != 0; ++p) {
      hex += std::to_string(static_cast<unsigned char>(*p)) + " ";
    }
    EXPECT_FALSE(isValidUtf8(text)) << hex;
  }
  EXPECT_FALSE(isValidUtf8(nullptr));
}

TEST(Utf8Validation, PlainAndMixedTextIsAccepted) {
  for (const char* text :
       {"", "plain ASCII\r\n\t", "a\xC3\xA9\xE2\x82\xAC\xD0\x96z\xF0\x9F\x98\x80",
        "\xEF\xBB\xBFwith a byte order mark"}) {
    EXPECT_TRUE(isValidUtf8(text)) << text;
  }
}

TEST(Utf16Length, EndsAtTheFirstNulOrAtTheBlock) {
  // With a limit of 4 the NUL at index 2 ends the count and the 'c' behind it is ignored. With a
  // limit of 1 the block ends before the NUL is reached.
  const std::uint16_t units[] = {'a', 'b', 0, 'c'};
  EXPECT_EQ(2u, boundedUtf16Length(units, 4));
  EXPECT_EQ(1u, boundedUtf16Length(units, 1));
  EXPECT_EQ(0u, boundedUtf16Length(units, 0));
  const std::uint16_t unterminated[] = {'a', 'b', 'c'};
  EXPECT_EQ(3u, boundedUtf16Length(unterminated, 3));
  // A null block counts as empty whatever length is claimed for it.
  EXPECT_EQ(0u, boundedUtf16Length(nullptr, 100));
}

TEST(ClipboardRetry, PausesDoubleAndEndWithinTheBound) {
  struct Case {
    std::int32_t refusals;
    std::int32_t delay;
  };
  const Case cases[] = {
      {-1, -1}, {0, -1}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 32}, {7, -1}, {100, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.delay, clipboardRetryDelayMilliseconds(c.refusals)) << c.refusals;
  }
  // Walked as the clipboard walks it: every pause until the first give-up, added up.
  std::int32_t total = 0;
  std::int32_t refusals = 1;
  for (; clipboardRetryDelayMilliseconds(refusals) >= 0; ++refusals) {
    total += clipboardRetryDelayMilliseconds(refusals);
  }
  EXPECT_EQ(kClipboardRetryTotalMilliseconds, total);
  EXPECT_EQ(7, refusals) << "six tries after the first";
}

TEST(ClipboardOwner, OnlyAnOwnerOnAnotherKnownThreadIsAsked) {
  struct Case {
    std::uint32_t owner;
    std::uint32_t reader;
    bool asked;
  };
  const Case cases[] = {
      {0, 7, false},  // no owner, or its thread unknown
      {7, 7, false},  // the reader's own window
      {8, 7, true},
      {0xFFFFFFFFu, 7, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.asked, asksClipboardOwnerFirst(c.owner, c.reader)) << c.owner << " " << c.reader;
  }
}

}  // namespace
}  // namespace velmora
