// UTF-8 validation, the bounded length of clipboard text, the busy clipboard's retries and the
// owner's check: plain code over bytes, units and counts.
#include "clipboard/ClipboardLogic.h"

namespace velmora {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool isValidUtf8(const char* text) {
  if (text == nullptr) {
    return false;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (*bytes != 0) {
    const unsigned char lead = *bytes;
    int trailing = 0;
    // The first continuation byte's range rules out overlong forms, surrogates and values beyond
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      ++bytes;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      trailing = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trailing = 2;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trailing = 3;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    ++bytes;
    if (*bytes < low || *bytes > high) {
      return false;
    }
    ++bytes;
    for (int i = 1; i < trailing; ++i, ++bytes) {
      // The terminating NUL is no continuation byte, so a cut sequence ends here.
      if (!isContinuation(*bytes)) {
        return false;
      }
    }
  }
  return true;
}

std::size_t boundedUtf16Length(const std::uint16_t* units, std::size_t capacity) {
  if (units == nullptr) {
    return 0;
  }
  std::size_t length = 0;
  while (length < capacity && units[length] != 0) {
    ++length;
  }
  return length;
}

std::int32_t clipboardRetryDelayMilliseconds(std::int32_t refusals) {
  constexpr std::int32_t kRetries = 6;
  if (refusals < 1 || refusals > kRetries) {
    return -1;
  }
  return std::int32_t{1} << (refusals - 1);
}

bool asksClipboardOwnerFirst(std::uint32_t ownerThread, std::uint32_t readerThread) {
  return ownerThread != 0 && ownerThread != readerThread;
}

}  // namespace velmora
