// The clipboard's rules as plain functions: which bytes are UTF-8, how far a block of UTF-16 that
// another program put on the clipboard really reaches, how long a busy clipboard is tried again,
// and when the program that owns the clipboard is asked whether it still answers.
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

// The pause, in milliseconds, before the next try to open a clipboard that another program holds
// open, after `refusals` refusals in a row (1 after the first); -1 once it is to be given up as
// busy. The pauses double from 1 ms, so a clipboard held for a moment is had within a few
// milliseconds and one held for good costs at most kClipboardRetryTotalMilliseconds of sleep.
std::int32_t clipboardRetryDelayMilliseconds(std::int32_t refusals);
constexpr std::int32_t kClipboardRetryTotalMilliseconds = 63;

// Whether the clipboard's owner is asked first, with a bounded wait, whether it still answers:
// reading text that an owner promised to render later waits on that owner, however long it hangs.
// Only an owner on another thread, known by its thread id (0: none or unknown), can hang the
// reader; the reader's own windows answer as it calls.
bool asksClipboardOwnerFirst(std::uint32_t ownerThread, std::uint32_t readerThread);
// How long the owner has to answer, in milliseconds.
constexpr std::uint32_t kClipboardOwnerAnswerMilliseconds = 1000;

}  // namespace velmora
