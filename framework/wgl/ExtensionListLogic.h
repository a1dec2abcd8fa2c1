// Splitting and ordering of the extension strings a driver reports. No platform header: the rules
// are plain byte handling.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// True for the bytes that separate names: the space and the controls 0x09 to 0x0D, as white space
// is read by formatted stream input in the classic "C" locale. Bytes 0x80 to 0xFF are never white.
bool isExtensionSeparator(unsigned char byte);

// Appends every name of a NUL-terminated list, in the order met; a null list adds nothing. Runs of
// separators and separators at either end produce no empty name.
void appendExtensionNames(const char* text, std::vector<std::string>& names);

// Sorts into ascending order of unsigned byte values, a proper prefix first; duplicates stay, side
// by side.
void sortExtensionNames(std::vector<std::string>& names);

}  // namespace velmora
