// An application object above 4 GB in a 64-bit process: the window keeps the whole pointer, so
// every message still reaches the object. Objects on the stack or the heap lie below 4 GB under
// Wine, where a pointer cut to 32 bits would go unnoticed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <new>

#include "support/TestApplication.h"

namespace velmora {
namespace {

constexpr std::uint64_t k4GB = 0x100000000ull;

// Committed memory for one object at an address above 4 GB, or null.
void* highMemory(SIZE_T size) {
  void* top =
      ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE);
  // Widened first: in a 32-bit build the comparison is false by type, which clang warns about.
  if (top != nullptr && std::uint64_t{reinterpret_cast<std::uintptr_t>(top)} >= k4GB) {
    return top;
  }
  if (top != nullptr) {
    ::VirtualFree(top, 0, MEM_RELEASE);
  }
  // Asked for by address: 8 GB, 64 GB, ... as far as the address space reaches.
  for (std::uint64_t base = 2 * k4GB; base != 0 && base < (1ull << 46); base <<= 3) {
    void* placed = ::VirtualAlloc(reinterpret_cast<void*>(static_cast<std::uintptr_t>(base)), size,
                                  MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (placed != nullptr) {
      return placed;
    }
  }
  return nullptr;
}

TEST(HighAddressApplication, CreationAndSizeMessagesReachTheObject) {
  if (sizeof(void*) < 8) {
    GTEST_SKIP() << "a 32-bit process has no address above 4 GB";
  }
  void* memory = highMemory(sizeof(TestApplication));
  ASSERT_NE(nullptr, memory) << "no memory above 4 GB";
  ASSERT_GE(reinterpret_cast<std::uintptr_t>(memory), k4GB);

  TestApplication* app = new (memory) TestApplication;
  ASSERT_TRUE(app->createMainWindow());
  EXPECT_TRUE(app->sawMessage(WM_CREATE));
  const LONG_PTR stored = ::GetWindowLongPtrA(app->window, GWLP_USERDATA);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(app), stored);
  if (stored == reinterpret_cast<LONG_PTR>(app)) {
    ::SendMessageA(app->window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(123, 45));
    EXPECT_EQ(123, app->clientWidth);
    EXPECT_EQ(45, app->clientHeight);
    EXPECT_TRUE(app->sawMessage(WM_SIZE, SIZE_RESTORED));
  } else {
    // A message would reach whatever the cut pointer points at.
    ::SetWindowLongPtrA(app->window, GWLP_USERDATA, 0);
  }

  app->~TestApplication();
  ::VirtualFree(memory, 0, MEM_RELEASE);
}

}  // namespace
}  // namespace velmora
