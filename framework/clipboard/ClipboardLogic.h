// The clipboard's text rules as plain functions: which bytes are UTF-8, and how far a block of
// UTF-16 that another program put on the clipboard really reaches.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Whether the NUL-terminated `text` is well-formed UTF-8: every sequence the shortest for its code
// point, no surrogate (U+D800 to U+DFFF), nothing beyond U+10FFFF, none cut short. Null is not.
bool isValidUtf8(const char* text);

// The number of UTF-16 units before the first NUL among the first `capacity` ones, or `capacity`
// when the block holds none: a clipboard block is not to be trusted to end in NUL.
std::size_t boundedUtf16Length(const std::uint16_t* units, std::size_t capacity);

}  // namespace velmora
