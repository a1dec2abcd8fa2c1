// A second process that uses the clipboard as any other program on the desktop would, with the
// platform's own calls and conversions:
//   clipboard_peer put HEX      puts the UTF-8 text spelt by HEX (two hex digits a byte) on the
//                               clipboard as CF_UNICODETEXT
//   clipboard_peer expect HEX   reads the clipboard's CF_UNICODETEXT and compares it, as UTF-8,
//                               with the text spelt by HEX
// Exit code 0 on success (put, or the same text), 1 when the clipboard could not be opened or
// written, 3 for another text, 4 for no text, 2 for arguments it cannot read.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool fromHex(const char* hex, std::string& text) {
  const std::size_t length = std::strlen(hex);
  if (length % 2 != 0) {
    return false;
  }
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < length; i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    text.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

int put(const std::string& text) {
  const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (units <= 0) {
    return 1;
  }
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(units) * sizeof(WCHAR));
  if (block == nullptr) {
    return 1;
  }
  auto* target = static_cast<WCHAR*>(::GlobalLock(block));
  ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, target, units);
  ::GlobalUnlock(block);
  if (!::OpenClipboard(nullptr)) {
    ::GlobalFree(block);
    return 1;
  }
  ::EmptyClipboard();
  const bool placed = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  ::CloseClipboard();
  if (!placed) {
    ::GlobalFree(block);
  }
  return placed ? 0 : 1;
}

int expect(const std::string& wanted) {
  if (!::OpenClipboard(nullptr)) {
    return 1;
  }
  std::string text;
  bool found = false;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const WCHAR*>(::GlobalLock(data))) {
      found = true;
      const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, units, -1, nullptr, 0, nullptr, nullptr);
      if (bytes > 1) {
        std::vector<char> buffer(static_cast<std::size_t>(bytes));
        ::WideCharToMultiByte(CP_UTF8, 0, units, -1, buffer.data(), bytes, nullptr, nullptr);
        text.assign(buffer.data());
      }
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  if (!found) {
    return 4;
  }
  return text == wanted ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  std::string text;
  if (argc != 3 || !fromHex(argv[2], text)) {
    return 2;
  }
  if (std::strcmp(argv[1], "put") == 0) {
    return put(text);
  }
  if (std::strcmp(argv[1], "expect") == 0) {
    return expect(text);
  }
  return 2;
}
