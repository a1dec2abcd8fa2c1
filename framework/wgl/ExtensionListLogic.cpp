/*
 * Splits extension strings into names in one pass without changing the text, then orders the
 * collected names. Appending does not clear the vector, so several strings can be gathered before
 * one sort.
 */
#include "wgl/ExtensionListLogic.h"

#include <algorithm>

namespace velmora {

bool isExtensionSeparator(unsigned char byte) {
  return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
}

void appendExtensionNames(const char* text, std::vector<std::string>& names) {
  if (text == nullptr) {
    return;
  }
  const char* cursor = text;
  while (*cursor != '\0') {
    while (*cursor != '\0' && isExtensionSeparator(static_cast<unsigned char>(*cursor))) {
      ++cursor;
    }
    const char* begin = cursor;
    while (*cursor != '\0' && !isExtensionSeparator(static_cast<unsigned char>(*cursor))) {
      ++cursor;
    }
    // Trailing separators bring the cursor to the NUL with no name begun: "A B " gives "A" and
    // "B", not a third, empty name.
    if (cursor != begin) {
      names.emplace_back(begin, cursor);
    }
  }
}

void sortExtensionNames(std::vector<std::string>& names) {
  // std::string orders by char_traits<char>, which compares bytes as unsigned char.
  std::sort(names.begin(), names.end());
}

}  // namespace velmora
