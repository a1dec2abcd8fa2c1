// Extension strings no driver sends but a broken one could: a mebibyte of every byte value with no
// separator at the end. The split must be the one formatted stream input makes in the "C" locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "wgl/ExtensionListLogic.h"

namespace velmora {
namespace {

using Names = std::vector<std::string>;

// The reference: words as `stream >> word` reads them in the classic locale.
Names streamWords(const std::string& text) {
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  Names words;
  for (std::string word; stream >> word;) {
    words.push_back(word);
  }
  return words;
}

// 1 MiB cycling through the bytes 1 to 255, so every value stands next to every run length the
// cycle makes; it ends in the middle of a word.
std::string everyByteText() {
  std::string text(1 << 20, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char>(1 + i % 255);
  }
  while (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')) {
    text.back() = 'x';
  }
  return text;
}

TEST(ExtensionStringStress, AMebibyteOfEveryByteSplitsAsStreamInputDoes) {
  const std::string text = everyByteText();
  Names names;
  appendExtensionNames(text.c_str(), names);
  const Names expected = streamWords(text);
  ASSERT_EQ(expected.size(), names.size());
  EXPECT_EQ(expected, names);
  // Ends without a separator: the last word runs to the terminating NUL.
  EXPECT_EQ(text.back(), names.back().back());

  // Sorted in unsigned byte order, bytes from 0x80 on after every ASCII byte.
  sortExtensionNames(names);
  EXPECT_TRUE(
      std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
              return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
      }));
}

TEST(ExtensionStringStress, OneWordOfAMebibyteAndNoSeparatorStaysWhole) {
  std::string text(1 << 20, 'A');
  text[0] = '\x80';
  text[text.size() - 1] = '\xFF';
  Names names;
  appendExtensionNames(text.c_str(), names);
  ASSERT_EQ(1u, names.size());
  EXPECT_EQ(text, names[0]);
}

}  // namespace
}  // namespace velmora
