// Prints the kernel handle count of every running process with the given image name, one number
// a line, as the system's process list reports it; the soak uses it from outside the demo, since
// the demo has no way to report its own handles. Exit code 1 when no such process runs.
#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// The process list, grown until it fits.
std::vector<unsigned char> readProcessList() {
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    ULONG needed = 0;
    const NTSTATUS status = NtQuerySystemInformation(SystemProcessInformation, buffer.data(),
                                                     static_cast<ULONG>(buffer.size()), &needed);
    if (status >= 0) {
      return buffer;
    }
    if (buffer.size() > (1u << 26)) {
      return {};
    }
    buffer.resize(buffer.size() * 2 > needed ? buffer.size() * 2 : needed + 4096);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fwprintf(stderr, L"usage: process_handles IMAGE.exe\n");
    return 2;
  }
  const std::vector<unsigned char> list = readProcessList();
  int found = 0;
  std::size_t offset = 0;
  while (offset < list.size()) {
    const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(list.data() + offset);
    const UNICODE_STRING& name = entry->ImageName;
    if (name.Buffer != nullptr && name.Length / sizeof(wchar_t) == std::wcslen(argv[1]) &&
        _wcsnicmp(name.Buffer, argv[1], name.Length / sizeof(wchar_t)) == 0) {
      std::printf("%lu\n", static_cast<unsigned long>(entry->HandleCount));
      ++found;
    }
    if (entry->NextEntryOffset == 0) {
      break;
    }
    offset += entry->NextEntryOffset;
  }
  return found > 0 ? 0 : 1;
}
