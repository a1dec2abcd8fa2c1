// A second process that sends one message to a window of another process by its handle, as any
// program on the same desktop can:
//   message_sender WINDOW nccreate PARAM             WM_NCCREATE with a creation record whose
//                                                    lpCreateParams is PARAM
//   message_sender WINDOW message MSG WPARAM LPARAM  any message with value parameters
// Numbers are C literals (0x... for hex). Exit code 0 once the receiver answered, 1 when it did
// not answer within a minute, 2 for arguments it cannot read.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kAnswerLimitMilliseconds = 60000;

bool readNumber(const char* text, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 0);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long window = 0;
  if (argc < 3 || !readNumber(argv[1], window)) {
    return 2;
  }
  const HWND target = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(window));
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
  } else if (std::strcmp(argv[2], "message") == 0 && argc == 6) {
    unsigned long long message = 0;
    unsigned long long wParam = 0;
    unsigned long long lParam = 0;
    if (!readNumber(argv[3], message) || !readNumber(argv[4], wParam) ||
        !readNumber(argv[5], lParam)) {
      return 2;
    }
    sent = ::SendMessageTimeoutA(target, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                                 static_cast<LPARAM>(lParam), SMTO_NORMAL, kAnswerLimitMilliseconds,
                                 &answer);
  } else {
    return 2;
  }
  return sent != 0 ? 0 : 1;
}
