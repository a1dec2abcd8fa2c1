// The main window's message rules, asked with the Windows headers' own values: the decision file
// copies WA_*, SC_* and the WM_SIZE packing as numbers, and a wrong copy shows here.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include "MainWindowLogic.h"

namespace velmora {
namespace {

std::uint64_t word(WPARAM value) { return static_cast<std::uint64_t>(value); }

TEST(MainWindowWindowsValues, ActivationStates) {
  EXPECT_EQ(Activation::kDeactivate, activationFor(word(WA_INACTIVE)));
  EXPECT_EQ(Activation::kActivate, activationFor(word(WA_ACTIVE)));
  EXPECT_EQ(Activation::kActivate, activationFor(word(WA_CLICKACTIVE)));
  // The minimised flag rides in the high word.
  EXPECT_EQ(Activation::kIgnore, activationFor(word(MAKEWPARAM(WA_ACTIVE, TRUE))));
  EXPECT_EQ(Activation::kIgnore, activationFor(word(MAKEWPARAM(WA_INACTIVE, TRUE))));
}

TEST(MainWindowWindowsValues, SuppressedSystemCommands) {
  EXPECT_TRUE(isSuppressedSystemCommand(word(SC_KEYMENU)));
  EXPECT_TRUE(isSuppressedSystemCommand(word(SC_SCREENSAVE)));
  EXPECT_FALSE(isSuppressedSystemCommand(word(SC_CLOSE)));
  EXPECT_FALSE(isSuppressedSystemCommand(word(SC_MINIMIZE)));
}

TEST(MainWindowWindowsValues, SizeMessagePacking) {
  const LPARAM packed = MAKELPARAM(1279, 719);
  const ClientSize size = clientSizeFromSizeMessage(static_cast<std::uint64_t>(packed));
  EXPECT_EQ(1279, size.width);
  EXPECT_EQ(719, size.height);
  EXPECT_EQ(LOWORD(packed), size.width);
  EXPECT_EQ(HIWORD(packed), size.height);
}

}  // namespace
}  // namespace velmora
