// Splitting the driver's extension strings into names and ordering them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wgl/ExtensionListLogic.h"

namespace velmora {
namespace {

using Names = std::vector<std::string>;

Names split(const char* text) {
  Names names;
  appendExtensionNames(text, names);
  return names;
}

// The list is taken by value, because sorting works in place and the caller's table is const.
Names sorted(Names names) {
  sortExtensionNames(names);
  return names;
}

struct SplitCase {
  const char* text;
  Names expected;
};

TEST(ExtensionListLogic, SplitsOnWhiteSpaceOnly) {
  // A run of separators counts as one, so "\r\n" leaves no empty name between GL_D and GL_E. Names
  // keep the order of the text, and a repeated one is kept: neither sorting nor removing
  // duplicates belongs to this step.
  const SplitCase cases[] = {
      {"GL_A GL_B", {"GL_A", "GL_B"}},
      {"GL_A   GL_B  ", {"GL_A", "GL_B"}},
      {"  GL_A", {"GL_A"}},
      {"GL_A\tGL_B\nGL_C\rGL_D\r\nGL_E", {"GL_A", "GL_B", "GL_C", "GL_D", "GL_E"}},
      {"GL_A\vGL_B\fGL_C", {"GL_A", "GL_B", "GL_C"}},
      {"", {}},
      {" \t\n\v\f\r ", {}},
      {"\xC3\xA9t\xC3\xA9 \x80", {"\xC3\xA9t\xC3\xA9", "\x80"}},
      {"GL_B GL_A GL_B", {"GL_B", "GL_A", "GL_B"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(c.expected, split(c.text)) << "text: \"" << c.text << "\"";
  }
}

// Every byte value: the six white-space bytes split "A?B" in two, every other byte joins it.
TEST(ExtensionListLogic, EveryByteValueEitherSeparatesOrBelongsToTheName) {
  // Zero is left out because it would end the text. The counter is an int, since an unsigned char
  // could never exceed 0xFF and the loop would not end.
  for (int byte = 1; byte <= 0xFF; ++byte) {
    const std::string text = std::string("A") + static_cast<char>(byte) + "B";
    const bool white = byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
    // The cast matters from 0x80 on, where a plain char may be negative.
    EXPECT_EQ(white, isExtensionSeparator(static_cast<unsigned char>(byte))) << "byte " << byte;
    // Byte 0x09 gives "A" and "B", while 0x41 gives the single name "AAB".
    EXPECT_EQ(white ? Names({"A", "B"}) : Names({text}), split(text.c_str())) << "byte " << byte;
  }
}

TEST(ExtensionListLogic, NullTextAddsNothingAndAppendKeepsEarlierNames) {
  Names names = {"WGL_X"};
  // Null is accepted as a text without names, and the names already in the list stay.
  appendExtensionNames(nullptr, names);
  EXPECT_EQ(Names({"WGL_X"}), names);
  appendExtensionNames(" GL_Y ", names);
  EXPECT_EQ(Names({"WGL_X", "GL_Y"}), names);
}

TEST(ExtensionListLogic, LongNameIsKeptWhole) {
  // Far longer than a real name, so a splitter that copied through a fixed buffer would cut it.
  const std::string longName(100000, 'x');
  EXPECT_EQ(Names({"a", longName, "b"}), split(("a " + longName + " b").c_str()));
}

TEST(ExtensionListLogic, SortsInUnsignedByteOrder) {
  // The order follows byte values, not a locale: '9' is 0x39, 'A' 0x41, '_' 0x5F and 'a' 0x61, so
  // "GL__" falls between "GL_A" and "GL_a". Compared as signed chars, "\x80" would wrongly come
  // before "z".
  const std::pair<Names, Names> cases[] = {
      {{"WGL_NV_multisample_coverage", "WGL_EXT_swap_control", "GL_NV_multisample_coverage",
        "WGL_ARB_multisample", "WGL_ARB_create_context"},
       {"GL_NV_multisample_coverage", "WGL_ARB_create_context", "WGL_ARB_multisample",
        "WGL_EXT_swap_control", "WGL_NV_multisample_coverage"}},
      // A proper prefix first.
      {{"WGL_ARB_create_context_profile", "WGL_ARB_create_context", "WGL_ARB"},
       {"WGL_ARB", "WGL_ARB_create_context", "WGL_ARB_create_context_profile"}},
      // Capital before small, digits and '_' by their byte values.
      {{"gl_a", "GL_a", "GL_A", "GL_9", "GL__"}, {"GL_9", "GL_A", "GL__", "GL_a", "gl_a"}},
      // Bytes from 0x80 on come after every ASCII byte.
      {{"\xE9", "\x80", "z", "\x7F", "\xFF"}, {"z", "\x7F", "\x80", "\xE9", "\xFF"}},
      // Duplicates stay, next to each other.
      {{"WGL_EXT_swap_control", "GL_X", "WGL_EXT_swap_control"},
       {"GL_X", "WGL_EXT_swap_control", "WGL_EXT_swap_control"}},
      {{}, {}},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(expected, sorted(input));
  }
}

}  // namespace
}  // namespace velmora
