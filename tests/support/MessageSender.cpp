#include "support/MessageSender.h"

#include <cstdio>

namespace velmora {

std::string hexText(ULONG_PTR value) {
  char text[24] = {};
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

HANDLE startMessageSender(const std::string& arguments) {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string program(path, length);
  program = program.substr(0, program.find_last_of("\\/") + 1) + "message_sender.exe";
  std::string commandLine = "\"" + program + "\" " + arguments;
  // Standard handles of its own (NUL): neither the sender nor a console host started for it can
  // hold the test program's output open after the test program has ended.
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE nul =
      ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = nul;
  startup.hStdError = nul;
  PROCESS_INFORMATION process = {};
  const BOOL started = ::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  if (nul != INVALID_HANDLE_VALUE) {
    ::CloseHandle(nul);
  }
  if (!started) {
    return nullptr;
  }
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

int runMessageSender(const std::string& arguments) {
  PROCESS_INFORMATION process = {};
  process.hProcess = startMessageSender(arguments);
  if (process.hProcess == nullptr) {
    return -1;
  }
  // A generous limit: the machine may be loaded, and the sender gives up after a minute itself.
  const ULONGLONG deadline = ::GetTickCount64() + 180000;
  int result = -1;
  for (;;) {
    const DWORD woken =
        ::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 1000, QS_SENDMESSAGE);
    if (woken == WAIT_OBJECT_0) {
      DWORD code = 0;
      ::GetExitCodeProcess(process.hProcess, &code);
      result = static_cast<int>(code);
      break;
    }
    // Peeking delivers the messages sent from the other process to the window's procedure.
    MSG message = {};
    ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (::GetTickCount64() > deadline) {
      ::TerminateProcess(process.hProcess, 1);
      break;
    }
  }
  ::CloseHandle(process.hProcess);
  return result;
}

}  // namespace velmora
