// A second process that sends one message to a window of another process by its handle, as any
// program on the same desktop can:
//   message_sender WINDOW nccreate PARAM             WM_NCCREATE with a creation record whose
//                                                    lpCreateParams is PARAM
//   message_sender WINDOW message MSG WPARAM LPARAM  any message with value parameters
//   message_sender WINDOW post MSG WPARAM LPARAM     the same, posted to the window's queue
//   message_sender WINDOW fuzz SEED COUNT            COUNT messages drawn from SEED: input,
//                                                    size, activation, device-change and
//                                                    display-change messages with extreme
//                                                    values, and WM_SETTEXT, WM_GETMINMAXINFO and
//                                                    WM_NCCREATE with records; the last one
//                                                    activates the window again
//   message_sender WINDOW place X Y WIDTH HEIGHT     SetWindowPos to that outer rectangle, as a
//                                                    tool that arranges windows does
//   message_sender WINDOW show COMMAND               ShowWindow with that command (4 is
//                                                    SW_SHOWNOACTIVATE, as a taskbar preview
//                                                    restores a window)
// WINDOW is a handle, or class:NAME for the first top-level window of that class (for scripts,
// which know no handles). Numbers are C literals (0x... for hex; the four of place are signed).
// Exit code 0 once the receiver answered (for place: SetWindowPos succeeded; for post: the system
// took the message; for show: the call was made), 1 when it did not
// answer within a minute (or no window of the class was found), 2 for arguments it cannot read.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

namespace {

constexpr UINT kAnswerLimitMilliseconds = 60000;

bool readNumber(const char* text, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 0);
  return end != text && *end == '\0';
}

LRESULT sendWithin(HWND target, UINT message, WPARAM wParam, LPARAM lParam, UINT milliseconds) {
  DWORD_PTR answer = 0;
  return ::SendMessageTimeoutA(target, message, wParam, lParam, SMTO_NORMAL, milliseconds, &answer);
}

// Sends `count` messages from `seed`; true when every one was answered.
bool fuzz(HWND target, std::uint32_t seed, int count) {
  constexpr std::uint32_t kExtremes[] = {0,          1,          0xFFFFFFFF, 0x7FFFFFFF,
                                         0x80000000, 0x0000FFFF, 0xFFFF0000, 0x80008000,
                                         0x7FFF7FFF, 0x00010001, 120,        0xFF880000};
  constexpr std::uint32_t kActivations[] = {WA_INACTIVE, WA_ACTIVE,  WA_CLICKACTIVE,
                                            0x00010000,  0x00010001, 0xFFFFFFFF};
  constexpr UINT kKinds[] = {WM_KEYDOWN,      WM_KEYUP,       WM_CHAR,          WM_MOUSEMOVE,
                             WM_MOUSEWHEEL,   WM_LBUTTONDOWN, WM_LBUTTONUP,     WM_SIZE,
                             WM_ACTIVATE,     WM_SETTEXT,     WM_GETMINMAXINFO, WM_NCCREATE,
                             WM_DEVICECHANGE, WM_USER,        WM_DISPLAYCHANGE, WM_MOVE,
                             WM_CLOSE,        WM_DROPFILES,   WM_MOUSELEAVE,    WM_SETFOCUS};
  std::mt19937 random(seed);
  auto value = [&random, &kExtremes]() -> std::uint32_t {
    return random() % 2 == 0 ? kExtremes[random() % std::size(kExtremes)]
                             : static_cast<std::uint32_t>(random());
  };
  bool answered = true;
  std::string text;
  for (int i = 0; i < count; ++i) {
    UINT message = kKinds[random() % std::size(kKinds)];
    std::uint32_t w = value();
    std::uint32_t l = value();
    // Records live in this process; the system copies them across for the receiver.
    CREATESTRUCTA creation = {};
    MINMAXINFO limits = {};
    LPARAM lParam = static_cast<LPARAM>(static_cast<std::int32_t>(l));
    switch (message) {
      case WM_ACTIVATE:
        w = kActivations[random() % std::size(kActivations)];
        break;
      case WM_SETTEXT:
        text.assign(random() % 300, static_cast<char>('a' + random() % 26));
        lParam = reinterpret_cast<LPARAM>(text.c_str());
        break;
      case WM_GETMINMAXINFO:
        limits.ptMaxSize = {static_cast<LONG>(value()), static_cast<LONG>(value())};
        limits.ptMinTrackSize = {static_cast<LONG>(value()), static_cast<LONG>(value())};
        lParam = reinterpret_cast<LPARAM>(&limits);
        break;
      case WM_NCCREATE:
        creation.lpCreateParams = reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(value()));
        creation.lpszName = "forged";
        creation.lpszClass = "GL3ApplicationWindowClass";
        lParam = reinterpret_cast<LPARAM>(&creation);
        break;
      case WM_USER:
        message = WM_USER + random() % (0x8000 - WM_USER);
        break;
      case WM_DEVICECHANGE:
        // With bit 15 set the event carries a record, which the system would read from lParam.
        w &= 0x7FFF;
        break;
      default:
        break;
    }
    answered = sendWithin(target, message, w, lParam, kAnswerLimitMilliseconds) != 0 && answered;
  }
  return sendWithin(target, WM_ACTIVATE, WA_ACTIVE, 0, kAnswerLimitMilliseconds) != 0 && answered;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long window = 0;
  if (argc < 3) {
    return 2;
  }
  HWND target = nullptr;
  if (std::strncmp(argv[1], "class:", 6) == 0) {
    target = ::FindWindowA(argv[1] + 6, nullptr);
    if (target == nullptr) {
      return 1;
    }
  } else if (readNumber(argv[1], window)) {
    target = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(window));
  } else {
    return 2;
  }
  DWORD_PTR answer = 0;
  LRESULT sent = 0;
  if (std::strcmp(argv[2], "nccreate") == 0 && argc == 4) {
    unsigned long long parameter = 0;
    if (!readNumber(argv[3], parameter)) {
      return 2;
    }
    CREATESTRUCTA creation = {};
    creation.lpCreateParams = reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(parameter));
    creation.lpszName = "forged";
    creation.lpszClass = "GL3ApplicationWindowClass";
    sent = ::SendMessageTimeoutA(target, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation),
                                 SMTO_NORMAL, kAnswerLimitMilliseconds, &answer);
  } else if ((std::strcmp(argv[2], "message") == 0 || std::strcmp(argv[2], "post") == 0) &&
             argc == 6) {
    unsigned long long message = 0;
    unsigned long long wParam = 0;
    unsigned long long lParam = 0;
    if (!readNumber(argv[3], message) || !readNumber(argv[4], wParam) ||
        !readNumber(argv[5], lParam)) {
      return 2;
    }
    if (std::strcmp(argv[2], "post") == 0) {
      sent = ::PostMessageA(target, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                            static_cast<LPARAM>(lParam));
    } else {
      sent = ::SendMessageTimeoutA(target, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                                   static_cast<LPARAM>(lParam), SMTO_NORMAL,
                                   kAnswerLimitMilliseconds, &answer);
    }
  } else if (std::strcmp(argv[2], "place") == 0 && argc == 7) {
    long long bounds[4] = {};
    for (int i = 0; i < 4; ++i) {
      char* end = nullptr;
      bounds[i] = std::strtoll(argv[3 + i], &end, 0);
      if (end == argv[3 + i] || *end != '\0') {
        return 2;
      }
    }
    // The receiver's thread runs the sizing messages; the call returns once it has.
    sent = ::SetWindowPos(target, nullptr, static_cast<int>(bounds[0]), static_cast<int>(bounds[1]),
                          static_cast<int>(bounds[2]), static_cast<int>(bounds[3]),
                          SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (std::strcmp(argv[2], "show") == 0 && argc == 4) {
    unsigned long long command = 0;
    if (!readNumber(argv[3], command)) {
      return 2;
    }
    // ShowWindow answers whether the window was visible before, not whether the call succeeded.
    ::ShowWindow(target, static_cast<int>(command));
    sent = 1;
  } else if (std::strcmp(argv[2], "fuzz") == 0 && argc == 5) {
    unsigned long long seed = 0;
    unsigned long long count = 0;
    if (!readNumber(argv[3], seed) || !readNumber(argv[4], count)) {
      return 2;
    }
    sent = fuzz(target, static_cast<std::uint32_t>(seed), static_cast<int>(count)) ? 1 : 0;
  } else {
    return 2;
  }
  return sent != 0 ? 0 : 1;
}
