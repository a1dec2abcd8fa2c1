// The clipboard's platform side: its text as UTF-16 (CF_UNICODETEXT) in a movable memory block,
// converted from and to UTF-8, around the rules of ClipboardLogic.cpp.
#include "clipboard/Clipboard.h"

#include <climits>
#include <cstdint>

#include "clipboard/ClipboardLogic.h"
#include "platform/PlatformCalls.h"

namespace velmora {

namespace {

static_assert(sizeof(WCHAR) == sizeof(std::uint16_t), "CF_UNICODETEXT holds UTF-16 units");

// The UTF-8 form of `length` UTF-16 units; empty when the conversion is refused.
std::string utf8From(const WCHAR* units, std::size_t length) {
  std::string text;
  if (length == 0 || length > INT_MAX) {
    return text;
  }
  const int count = static_cast<int>(length);
  const int bytes =
      sys().WideCharToMultiByte(CP_UTF8, 0, units, count, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) {
    return text;
  }
  text.resize(static_cast<std::size_t>(bytes));
  const int written =
      sys().WideCharToMultiByte(CP_UTF8, 0, units, count, &text[0], bytes, nullptr, nullptr);
  if (written != bytes) {
    text.clear();
  }
  return text;
}

// A movable block holding `utf8` as NUL-terminated UTF-16, or null.
HGLOBAL utf16BlockFrom(const char* utf8) {
  const int units = sys().MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (units <= 0) {
    return nullptr;
  }
  HGLOBAL block = sys().GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(units) * sizeof(WCHAR));
  if (block == nullptr) {
    return nullptr;
  }
  auto* text = static_cast<WCHAR*>(sys().GlobalLock(block));
  if (text == nullptr) {
    sys().GlobalFree(block);
    return nullptr;
  }
  const int written =
      sys().MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, text, units);
  sys().GlobalUnlock(block);
  if (written != units) {
    sys().GlobalFree(block);
    return nullptr;
  }
  return block;
}

}  // namespace

std::string clipboardText() {
  std::string text;
  // Opened for the thread, not a window: the framework's programs put text on it only while
  // it is open, never rendered later.
  if (!sys().OpenClipboard(nullptr)) {
    return text;
  }
  HANDLE data = sys().GetClipboardData(CF_UNICODETEXT);
  if (data != nullptr) {
    const auto* units = static_cast<const WCHAR*>(sys().GlobalLock(data));
    if (units != nullptr) {
      const std::size_t capacity = sys().GlobalSize(data) / sizeof(WCHAR);
      text = utf8From(units,
                      boundedUtf16Length(reinterpret_cast<const std::uint16_t*>(units), capacity));
      sys().GlobalUnlock(data);
    }
  }
  sys().CloseClipboard();
  return text;
}

bool setClipboardText(const char* utf8) {
  if (!isValidUtf8(utf8)) {
    return false;
  }
  // Converted before the clipboard is opened: every failure up to the opening leaves it as it was.
  HGLOBAL block = utf16BlockFrom(utf8);
  if (block == nullptr) {
    return false;
  }
  if (!sys().OpenClipboard(nullptr)) {
    sys().GlobalFree(block);
    return false;
  }
  // Once the clipboard takes the block, the system owns it.
  const bool placed =
      sys().EmptyClipboard() && sys().SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  sys().CloseClipboard();
  if (!placed) {
    sys().GlobalFree(block);
  }
  return placed;
}

}  // namespace velmora
