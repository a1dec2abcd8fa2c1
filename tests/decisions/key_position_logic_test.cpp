// The key a key message stands for: the one its position went down as, from press to release.
#include <gtest/gtest.h>

#include <cstdint>

#include "input/KeyPositionLogic.h"

namespace velmora {
namespace {

// Checks how a scan code becomes an index into a table of held keys, and how that table decides
// which key a message stands for. The second test runs its steps in order against one table, so a
// step's expected key depends on the presses and releases before it.
constexpr std::int32_t kNumpad1 = 0x61;
constexpr std::int32_t kEnd = 0x23;
constexpr std::int32_t kKeyA = 0x41;
constexpr std::int32_t kF13 = 0x7C;

TEST(KeyPositionLogic, PositionsAreTheScanCodeWithTheExtendedFlag) {
  const struct {
    std::int32_t scanCode;
    // The low byte stays and the 0xE0 prefix becomes 0x100, so 0xE04F gives 0x14F and stays apart
    // from plain 0x4F.
    int position;
  } cases[] = {{0, 0}, {0x4F, 0x4F}, {0xE04F, 0x14F}, {0x1E, 0x1E}, {0xFF, 0xFF}, {0xE0FF, 0x1FF}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.position, keyPosition(c.scanCode)) << std::hex << c.scanCode;
    // Positions index the pressed table, so even 0x1FF must fall below its size.
    EXPECT_LT(keyPosition(c.scanCode), kKeyPositions);
  }
}

TEST(KeyPositionLogic, RepeatsAndTheReleaseStandForTheKeyThePressNamed) {
  // Zero marks a position with no key down.
  std::int32_t pressed[kKeyPositions] = {};
  const struct {
    const char* what;
    std::int32_t virtualKey;
    std::int32_t scanCode;
    bool down;
    // A release without a scan code must still free A's position: otherwise the next press at 0x1E
    // would stand for A, not key pad 1.
    std::int32_t standsFor;
  } sequence[] = {
      {"key pad 1 down", kNumpad1, 0x4F, true, kNumpad1},
      {"Num Lock toggled: its repeat reads End", kEnd, 0x4F, true, kNumpad1},
      {"and so does its release", kEnd, 0x4F, false, kNumpad1},
      {"up again: a press is taken as read", kEnd, 0x4F, true, kEnd},
      {"the extended End is another position", kEnd, 0xE04F, true, kEnd},
      {"its own release", kEnd, 0xE04F, false, kEnd},
      {"the key pad's release", kNumpad1, 0x4F, false, kEnd},
      {"a release never pressed is taken as read", kKeyA, 0x1E, false, kKeyA},
      {"A down", kKeyA, 0x1E, true, kKeyA},
      {"a release without a scan code", kKeyA, 0, false, kKeyA},
      {"let go of A's position", kNumpad1, 0x1E, true, kNumpad1},
      {"without a scan code: as read", kF13, 0, true, kF13},
      {"and up as read", kF13, 0, false, kF13},
  };
  for (const auto& step : sequence) {
    EXPECT_EQ(step.standsFor,
              followKeyAtPosition(pressed, step.virtualKey, step.scanCode, step.down))
        << step.what;
  }
  // Only the position still down holds a key.
  for (int position = 0; position < kKeyPositions; ++position) {
    // F13 came without a scan code, so position 0 stays empty too.
    EXPECT_EQ(position == 0x1E ? kNumpad1 : 0, pressed[position]) << std::hex << position;
  }
}

}  // namespace
}  // namespace velmora
