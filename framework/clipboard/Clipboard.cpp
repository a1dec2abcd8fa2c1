// The clipboard's platform side: its text as UTF-16 (CF_UNICODETEXT) in a movable memory block,
// converted from and to UTF-8, around the rules of ClipboardLogic.cpp; the clipboard opened with
// an owner window, tried again while busy, and an owner asked before its promised text is read.
#include "clipboard/Clipboard.h"

#include <climits>
#include <cstdint>

#include "clipboard/ClipboardLogic.h"
#include "clipboard/ClipboardOwner.h"
#include "platform/PlatformCalls.h"

namespace velmora {

namespace {

static_assert(sizeof(WCHAR) == sizeof(std::uint16_t), "CF_UNICODETEXT holds UTF-16 units");

// The main window while it lives; null before it is created, after it is destroyed, or without one.
HWND namedOwnerWindow = nullptr;

// Opens the clipboard with `window` as its owner, trying again on the retry schedule while another
// program holds it open.
bool openClipboardWith(HWND window) {
  for (std::int32_t refusals = 0;;) {
    if (sys().OpenClipboard(window)) {
      return true;
    }
    const std::int32_t delay = clipboardRetryDelayMilliseconds(++refusals);
    if (delay < 0) {
      return false;
    }
    sys().Sleep(static_cast<DWORD>(delay));
  }
}

// The clipboard open for one use, with the main window as owner or else a hidden message-only
// window made for this use alone: EmptyClipboard hands the clipboard to the window that opened it,
// and the platform refuses SetClipboardData when that is none. Text put there outlives the window.
class ClipboardInUse {
 public:
  ClipboardInUse() {
    HWND owner = namedOwnerWindow;
    if (owner == nullptr) {
      ownWindow_ = sys().CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         nullptr, nullptr);
      owner = ownWindow_;
    }
    open_ = owner != nullptr && openClipboardWith(owner);
  }
  ~ClipboardInUse() {
    if (open_) {
      sys().CloseClipboard();
    }
    if (ownWindow_ != nullptr) {
      sys().DestroyWindow(ownWindow_);
    }
  }
  ClipboardInUse(const ClipboardInUse&) = delete;
  ClipboardInUse& operator=(const ClipboardInUse&) = delete;

  bool isOpen() const { return open_; }

 private:
  HWND ownWindow_ = nullptr;
  bool open_ = false;
};

// Whether reading the clipboard's data cannot hang on its owner: an owner on another thread that
// may have promised the text for later answers a ping within the bound, or is not asked at all.
bool ownerAnswers() {
  const HWND owner = sys().GetClipboardOwner();
  if (owner == nullptr) {
    return true;
  }
  const DWORD ownerThread = sys().GetWindowThreadProcessId(owner, nullptr);
  if (!asksClipboardOwnerFirst(ownerThread, sys().GetCurrentThreadId())) {
    return true;
  }
  // SMTO_BLOCK: no message sent to this thread runs while it waits.
  DWORD_PTR answer = 0;
  return sys().SendMessageTimeoutA(owner, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                                   kClipboardOwnerAnswerMilliseconds, &answer) != 0;
}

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

void setClipboardOwnerWindow(HWND window) { namedOwnerWindow = window; }

std::string clipboardText() {
  std::string text;
  const ClipboardInUse clipboard;
  if (!clipboard.isOpen() || !ownerAnswers()) {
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
  bool placed = false;
  {
    const ClipboardInUse clipboard;
    // Once the clipboard takes the block, the system owns it.
    placed = clipboard.isOpen() && sys().EmptyClipboard() &&
             sys().SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  }
  if (!placed) {
    sys().GlobalFree(block);
  }
  return placed;
}

}  // namespace velmora
