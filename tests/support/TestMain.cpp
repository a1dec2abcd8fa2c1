// The entry of every test program.
#include <gtest/gtest.h>

#include <windows.h>

int main(int argc, char** argv) {
  // A test program never waits for a person: no error dialogs from the system.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
