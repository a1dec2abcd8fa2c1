// The keyboard's queries and buffer exchange, with key tables written as a snapshot would read
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "input/KeyboardInput.h"

namespace velmora {
namespace {

// Checks that keyDown reads the table behind currentKeys and that keyPressed also needs the key up
// in previousKeys. Some tests go through step, so each table they write becomes the previous one a
// step later; the others write bytes through the pointers or into the buffers themselves. Every
// test builds its own KeyboardInput, so no key state carries over.
constexpr int kKeyA = 0x41;
constexpr int kShift = 0x10;

// One update step: exchange the buffers, then fill the current one as the platform would.
void step(KeyboardInput& keyboard, std::initializer_list<int> downKeys) {
  // The exchange must come first: it turns the last step's table into the previous one. Filled
  // before it, the new keys would land in previousKeys and a fresh press would go unreported.
  keyboard.exchangeKeyBuffers();
  // After the exchange this buffer still holds the keys of two steps ago; without the clear, a key
  // released since then would read as down.
  std::memset(keyboard.currentKeys, 0, KeyboardInput::kKeyCount);
  for (int vk : downKeys) {
    keyboard.currentKeys[vk] = 0x80;
  }
}

TEST(KeyboardState, NothingIsDownOrPressedBeforeTheFirstSnapshot) {
  KeyboardInput keyboard;
  for (int vk = 0; vk < KeyboardInput::kKeyCount; ++vk) {
    EXPECT_FALSE(keyboard.keyDown(vk)) << vk;
    EXPECT_FALSE(keyboard.keyPressed(vk)) << vk;
  }
  EXPECT_EQ(0u, keyboard.lastChar);
  EXPECT_EQ(keyboard.keyBuffer1, keyboard.currentKeys);
  EXPECT_EQ(keyboard.keyBuffer2, keyboard.previousKeys);
}

TEST(KeyboardState, HeldKeyIsDownInEveryStepAndPressedInTheFirstOnly) {
  KeyboardInput keyboard;
  struct Step {
    bool held;
    bool down;
    bool pressed;
  };
  // The rows run in order on one keyboard, so each depends on the one before. Row 6 is a press
  // again only because row 5 put an up snapshot in between.
  const Step steps[] = {{false, false, false}, {true, true, true},    {true, true, false},
                        {true, true, false},   {false, false, false}, {true, true, true}};
  for (const Step& s : steps) {
    if (s.held) {
      step(keyboard, {kKeyA});
    } else {
      step(keyboard, {});
    }
    EXPECT_EQ(s.down, keyboard.keyDown(kKeyA));
    EXPECT_EQ(s.pressed, keyboard.keyPressed(kKeyA));
    EXPECT_FALSE(keyboard.keyDown(kShift));
  }
}

TEST(KeyboardState, KeyDownInTheFirstSnapshotOfAFrameIsPressedThereOnly) {
  // Three steps in one frame take three snapshots of the same table.
  KeyboardInput keyboard;
  step(keyboard, {});
  step(keyboard, {kKeyA, kShift});
  EXPECT_TRUE(keyboard.keyPressed(kKeyA));
  EXPECT_TRUE(keyboard.keyPressed(kShift));
  step(keyboard, {kKeyA, kShift});
  EXPECT_FALSE(keyboard.keyPressed(kKeyA));
  EXPECT_TRUE(keyboard.keyDown(kKeyA));
  // Shift is released here: its down bit is left in the previous table only, which must satisfy
  // neither query.
  step(keyboard, {kKeyA});
  EXPECT_FALSE(keyboard.keyDown(kShift));
  EXPECT_FALSE(keyboard.keyPressed(kShift));
}

TEST(KeyboardState, OnlyTheDownBitCounts) {
  KeyboardInput keyboard;
  step(keyboard, {});
  keyboard.currentKeys[kKeyA] = 0x01;  // toggled, not down
  keyboard.currentKeys[kShift] = 0x81;
  EXPECT_FALSE(keyboard.keyDown(kKeyA));
  EXPECT_FALSE(keyboard.keyPressed(kKeyA));
  EXPECT_TRUE(keyboard.keyDown(kShift));
  EXPECT_TRUE(keyboard.keyPressed(kShift));
  keyboard.previousKeys[kShift] = 0x80;
  EXPECT_FALSE(keyboard.keyPressed(kShift));
}

// Whole bytes as GetKeyboardState writes them: bit 0x80 is down, bit 0x01 the toggle state.
TEST(KeyboardState, PressedReadsOnlyTheDownBitOfBothSnapshots) {
  struct Case {
    std::uint8_t previous;
    std::uint8_t current;
    bool down;
    bool pressed;
  };
  // 0x7F has every bit but 0x80 and still counts as up, so 0x7F then 0x80 is a press, while 0xFF
  // then 0x80 is a held key. Testing for a nonzero byte or comparing whole bytes would fail these
  // rows.
  const Case cases[] = {
      {0x00, 0x80, true, true},   {0x01, 0x80, true, true},   {0x01, 0x81, true, true},
      {0x7F, 0x80, true, true},   {0x00, 0x81, true, true},   {0x80, 0x80, true, false},
      {0x81, 0x81, true, false},  {0xFF, 0x80, true, false},  {0x80, 0x01, false, false},
      {0x01, 0x01, false, false}, {0x00, 0x7F, false, false}, {0x01, 0x00, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "previous 0x" << std::hex << int{c.previous}
                                    << ", current 0x" << int{c.current});
    KeyboardInput keyboard;
    keyboard.currentKeys[kKeyA] = c.previous;
    keyboard.exchangeKeyBuffers();
    keyboard.currentKeys[kKeyA] = c.current;
    EXPECT_EQ(c.down, keyboard.keyDown(kKeyA));
    EXPECT_EQ(c.pressed, keyboard.keyPressed(kKeyA));
  }
}

TEST(KeyboardState, ExchangeSwapsTheBuffersWithoutCopying) {
  KeyboardInput keyboard;
  keyboard.currentKeys[kKeyA] = 0x80;
  keyboard.lastChar = 'q';
  keyboard.exchangeKeyBuffers();
  EXPECT_EQ(keyboard.keyBuffer2, keyboard.currentKeys);
  EXPECT_EQ(keyboard.keyBuffer1, keyboard.previousKeys);
  EXPECT_EQ(0x80, keyboard.previousKeys[kKeyA]);
  // The buffer that is now current was never written, so it reads 0; an exchange that copied would
  // leave 0x80 here too.
  EXPECT_EQ(0, keyboard.currentKeys[kKeyA]);
  keyboard.exchangeKeyBuffers();
  EXPECT_EQ(keyboard.keyBuffer1, keyboard.currentKeys);
  EXPECT_EQ(static_cast<std::uint32_t>('q'), keyboard.lastChar);
}

TEST(KeyboardState, CodesOutsideTheTableAnswerFalse) {
  // The bytes next to the table say "down", so a query that read past its ends would answer true.
  KeyboardInput keyboard;
  std::memset(keyboard.keyBuffer1, 0x80, sizeof keyboard.keyBuffer1);
  keyboard.keyBuffer2[0] = 0x80;
  keyboard.lastChar = 0x80808080u;
  EXPECT_TRUE(keyboard.keyDown(0));
  EXPECT_TRUE(keyboard.keyPressed(255));
  // Besides the first code past each end, -1 and 256, some codes would hit a down key if cut to
  // eight bits: 0x1FF becomes 255 and -256 becomes 0.
  for (int vk : {-1, 256, 0x1FF, 1 << 20, -256}) {
    EXPECT_FALSE(keyboard.keyDown(vk)) << vk;
    EXPECT_FALSE(keyboard.keyPressed(vk)) << vk;
  }
}

}  // namespace
}  // namespace velmora
