// Fuzzes the splitting and ordering of extension strings. An input is read as a driver's two
// reports: the bytes up to the first NUL are the GL string, those after it up to the next NUL the
// WGL string. Every invariant is checked against an independent reading of the same bytes; a
// broken one aborts, which libFuzzer records as a crash with the input that caused it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "wgl/ExtensionListLogic.h"

namespace {

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Byte order as unsigned values over the common length, the shorter name first where that is
// equal; written out here rather than borrowed from std::string.
bool byteLess(const std::string& a, const std::string& b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) {
      return x < y;
    }
  }
  return a.size() < b.size();
}

// The words that formatted string input in the classic "C" locale reads from `text`.
std::vector<std::string> streamWords(const std::string& text) {
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  std::vector<std::string> words;
  std::string word;
  while (stream >> word) {
    words.push_back(word);
  }
  return words;
}

// The separator predicate agrees with the classic locale's white space for every byte value.
void checkSeparatorTable() {
  const auto& ctype = std::use_facet<std::ctype<char>>(std::locale::classic());
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    require(velmora::isExtensionSeparator(static_cast<unsigned char>(value)) ==
                ctype.is(std::ctype_base::space, byte),
            "separator predicate differs from classic white space");
  }
}

// `text` is exactly: separators, then each name with at least one separator between two names,
// then separators. This says that the names are the maximal non-separator runs, in order, and
// that nothing of the text was lost or made up.
void checkCoversText(const std::string& text, const std::vector<std::string>& names) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t before = at;
    while (at < text.size() &&
           velmora::isExtensionSeparator(static_cast<unsigned char>(text[at]))) {
      ++at;
    }
    require(i == 0 || at > before, "two names without a separator between them");
    require(text.compare(at, names[i].size(), names[i]) == 0,
            "a name is not the text at its place");
    at += names[i].size();
  }
  for (; at < text.size(); ++at) {
    require(velmora::isExtensionSeparator(static_cast<unsigned char>(text[at])),
            "text after the last name holds more than separators");
  }
}

void checkNames(const std::string& text, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    require(!name.empty(), "empty name");
    for (const char byte : name) {
      require(byte != '\0', "NUL inside a name");
      require(!velmora::isExtensionSeparator(static_cast<unsigned char>(byte)),
              "separator inside a name");
    }
  }
  checkCoversText(text, names);
  require(names == streamWords(text), "names differ from the words of formatted stream input");
}

std::map<std::string, int> counts(const std::vector<std::string>& names) {
  std::map<std::string, int> result;
  for (const std::string& name : names) {
    ++result[name];
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool tableChecked = (checkSeparatorTable(), true);
  (void)tableChecked;

  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t firstNul = input.find('\0');
  const std::string glText = input.substr(0, firstNul);
  std::string wglText;
  if (firstNul != std::string::npos) {
    wglText = input.substr(firstNul + 1);
    wglText = wglText.substr(0, wglText.find('\0'));
  }

  std::vector<std::string> glNames;
  velmora::appendExtensionNames(glText.c_str(), glNames);
  checkNames(glText, glNames);
  std::vector<std::string> wglNames;
  velmora::appendExtensionNames(wglText.c_str(), wglNames);
  checkNames(wglText, wglNames);

  // The raw input, embedded NUL and all, reads only as far as its first NUL.
  std::vector<std::string> fromRaw;
  velmora::appendExtensionNames(input.c_str(), fromRaw);
  require(fromRaw == glNames, "reading went past the terminating NUL");

  // Appending keeps what the list held: both sources in one list, GL names first.
  std::vector<std::string> list;
  velmora::appendExtensionNames(glText.c_str(), list);
  velmora::appendExtensionNames(nullptr, list);
  velmora::appendExtensionNames(wglText.c_str(), list);
  std::vector<std::string> expected = glNames;
  expected.insert(expected.end(), wglNames.begin(), wglNames.end());
  require(list == expected, "appending lost or reordered names already in the list");

  const std::map<std::string, int> before = counts(list);
  velmora::sortExtensionNames(list);
  for (std::size_t i = 1; i < list.size(); ++i) {
    require(!byteLess(list[i], list[i - 1]), "names out of byte order after sorting");
  }
  require(counts(list) == before, "sorting added, dropped or merged names");
  return 0;
}
