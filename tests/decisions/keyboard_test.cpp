// The keyboard's queries and buffer exchange, with key tables written as a snapshot would read
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "input/KeyboardInput.h"
#include "support/TestAccess.h"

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
  TestAccess::exchangeKeyBuffers(keyboard);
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
    TestAccess::exchangeKeyBuffers(keyboard);
    keyboard.currentKeys[kKeyA] = c.current;
    EXPECT_EQ(c.down, keyboard.keyDown(kKeyA));
    EXPECT_EQ(c.pressed, keyboard.keyPressed(kKeyA));
  }
}

TEST(KeyboardState, ExchangeSwapsTheBuffersWithoutCopying) {
  KeyboardInput keyboard;
  keyboard.currentKeys[kKeyA] = 0x80;
  keyboard.lastChar = 'q';
  TestAccess::exchangeKeyBuffers(keyboard);
  EXPECT_EQ(keyboard.keyBuffer2, keyboard.currentKeys);
  EXPECT_EQ(keyboard.keyBuffer1, keyboard.previousKeys);
  EXPECT_EQ(0x80, keyboard.previousKeys[kKeyA]);
  EXPECT_EQ(0, keyboard.currentKeys[kKeyA]);
  TestAccess::exchangeKeyBuffers(keyboard);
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

constexpr std::uint32_t kKeyDown = 0x0100;
constexpr std::uint32_t kKeyUp = 0x0101;

// A key message's lParam: scan code, extended flag, and for an up the previous-state and
// transition bits.
std::intptr_t keyFlags(int scanCode, bool extended, bool down, bool repeat = false) {
  std::uint32_t flags = 1u | (static_cast<std::uint32_t>(scanCode) << 16);
  if (extended) flags |= 1u << 24;
  if (repeat || !down) flags |= 1u << 30;
  if (!down) flags |= 1u << 31;
  return static_cast<std::intptr_t>(static_cast<std::int32_t>(flags));
}

TEST(KeyboardState, ModifiersAndLocksFollowTheKeyMessagesAndTheKeyStates) {
  KeyboardInput keyboard;
  const struct {
    std::uint32_t message;
    int vk, scanCode;
    bool extended, repeat;
    std::uint32_t modifiers, locks;
  } sequence[] = {
      {kKeyDown, 0x11, 0x1D, false, false, kModifierControl, 0},
      {kKeyDown, 0x10, 0x36, false, false, kModifierControl | kModifierShift, 0},
      // Right Alt (AltGr's own key) and the left Windows key.
      {kKeyDown, 0x12, 0x38, true, false, kModifierControl | kModifierShift | kModifierAlt, 0},
      {kKeyDown, 0x5B, 0x5B, true, false,
       kModifierControl | kModifierShift | kModifierAlt | kModifierSuper, 0},
      {kKeyUp, 0x12, 0x38, true, false, kModifierControl | kModifierShift | kModifierSuper, 0},
      // The locks toggle on a press, not on its repeats or its release.
      {kKeyDown, 0x90, 0x45, true, false, kModifierControl | kModifierShift | kModifierSuper,
       kModifierNumLock},
      {kKeyDown, 0x90, 0x45, true, true, kModifierControl | kModifierShift | kModifierSuper,
       kModifierNumLock},
      {kKeyUp, 0x90, 0x45, true, false, kModifierControl | kModifierShift | kModifierSuper,
       kModifierNumLock},
      {kKeyDown, 0x14, 0x3A, false, false, kModifierControl | kModifierShift | kModifierSuper,
       kModifierNumLock | kModifierCapsLock},
      {kKeyDown, 0x90, 0x45, true, false, kModifierControl | kModifierShift | kModifierSuper,
       kModifierCapsLock},
      // Left Shift up while right Shift stays down: still Shift.
      {kKeyUp, 0x10, 0x2A, false, false, kModifierControl | kModifierShift | kModifierSuper,
       kModifierCapsLock},
      {kKeyUp, 0x10, 0x36, false, false, kModifierControl | kModifierSuper, kModifierCapsLock},
      {kKeyUp, 0x11, 0x1D, false, false, kModifierSuper, kModifierCapsLock},
  };
  for (const auto& c : sequence) {
    TestAccess::followKeyMessage(keyboard, c.message, static_cast<std::uintptr_t>(c.vk),
                                 keyFlags(c.scanCode, c.extended, c.message == kKeyDown, c.repeat));
    EXPECT_EQ(c.modifiers, TestAccess::heldModifiers(keyboard))
        << std::hex << c.vk << " " << c.message;
    EXPECT_EQ(c.locks, TestAccess::toggledLocks(keyboard)) << std::hex << c.vk << " " << c.message;
  }
  // Losing the focus forgets the held modifiers, not the locks.
  TestAccess::releaseHeldKeys(keyboard);
  EXPECT_EQ(0u, TestAccess::heldModifiers(keyboard));
  EXPECT_EQ(kModifierCapsLock, TestAccess::toggledLocks(keyboard));
  // A snapshot's key states replace both: the sided keys' down bits, the locks' toggle bits.
  std::uint8_t states[KeyboardInput::kKeyCount] = {};
  states[0xA3] = 0x80;  // right Control
  states[0x5C] = 0x81;  // right Windows key
  states[0x10] = 0x80;  // the generic Shift alone says nothing about a side
  states[0x14] = 0x80;  // Caps Lock held but not toggled
  states[0x90] = 0x01;  // Num Lock toggled
  TestAccess::followKeyStates(keyboard, states);
  EXPECT_EQ(kModifierControl | kModifierSuper, TestAccess::heldModifiers(keyboard));
  EXPECT_EQ(kModifierNumLock, TestAccess::toggledLocks(keyboard));
}

KeyEvent keyEvent(int vk, int scanCode, bool down, bool repeat = false) {
  KeyEvent event;
  event.virtualKey = vk;
  event.scanCode = scanCode;
  event.down = down;
  event.repeat = repeat;
  return event;
}

TEST(KeyboardState, ReleaseReportsThePressAndEveryHeldKeyIsReleasedOnce) {
  KeyboardInput keyboard;
  const struct {
    KeyEvent read;
    int reported;
  } sequence[] = {
      // Key pad 1, then Num Lock toggled while it is held: the same place reads VK_END.
      {keyEvent(0x61, 0x4F, true), 0x61},
      {keyEvent(0x23, 0x4F, true, true), 0x61},
      {keyEvent(0x23, 0x4F, false), 0x61},
      // Up again: a new press is read as it comes.
      {keyEvent(0x23, 0x4F, true), 0x23},
      {keyEvent(0x23, 0x4F, false), 0x23},
      // The extended place of the same code is another key.
      {keyEvent(0x61, 0x4F, true), 0x61},
      {keyEvent(0x23, 0xE04F, true), 0x23},
      // A release never reported down is reported as read.
      {keyEvent(0x41, 0x1E, false), 0x41},
      // Without a scan code the virtual key tells the key.
      {keyEvent(0x7C, 0, true), 0x7C},
      {keyEvent(0x7D, 0, true), 0x7D},
      {keyEvent(0x7D, 0, false), 0x7D},
      // Out of the table: reported as read, never owed.
      {keyEvent(0x1234, 0, true), 0x1234},
  };
  for (const auto& c : sequence) {
    EXPECT_EQ(c.reported, TestAccess::reportKeyEvent(keyboard, c.read).virtualKey)
        << std::hex << c.read.virtualKey << " " << c.read.scanCode << " " << c.read.down;
  }
  TestAccess::lockBits(keyboard) = kModifierNumLock;
  std::vector<KeyEvent> releases;
  TestAccess::releaseReportedKeys(keyboard,
                                  [&](const KeyEvent& release) { releases.push_back(release); });
  ASSERT_EQ(3u, releases.size());
  EXPECT_EQ(0x61, releases[0].virtualKey);
  EXPECT_EQ(0x4F, releases[0].scanCode);
  EXPECT_EQ(0x23, releases[1].virtualKey);
  EXPECT_EQ(0xE04F, releases[1].scanCode);
  EXPECT_EQ(0x7C, releases[2].virtualKey);
  EXPECT_EQ(0, releases[2].scanCode);
  for (const KeyEvent& release : releases) {
    EXPECT_FALSE(release.down);
    EXPECT_EQ(kModifierNumLock, release.locks);
  }
  releases.clear();
  TestAccess::releaseReportedKeys(keyboard,
                                  [&](const KeyEvent& release) { releases.push_back(release); });
  EXPECT_TRUE(releases.empty());
  // After the releases a press is reported as read again.
  EXPECT_EQ(0x23, TestAccess::reportKeyEvent(keyboard, keyEvent(0x23, 0x4F, false)).virtualKey);
}

TEST(KeyboardState, APressAndItsReleaseMatchWhetherOrNotEitherCarriesAScanCode) {
  struct Case {
    const char* name;
    KeyEvent press;
    KeyEvent release;
  };
  const Case cases[] = {
      {"press with a scan code, release without", keyEvent(0x41, 0x1E, true),
       keyEvent(0x41, 0, false)},
      {"press without a scan code, release with", keyEvent(0x41, 0, true),
       keyEvent(0x41, 0x1E, false)},
      {"neither", keyEvent(0x41, 0, true), keyEvent(0x41, 0, false)},
      {"both", keyEvent(0x41, 0x1E, true), keyEvent(0x41, 0x1E, false)},
  };
  for (const Case& c : cases) {
    KeyboardInput keyboard;
    EXPECT_EQ(0x41, TestAccess::reportKeyEvent(keyboard, c.press).virtualKey) << c.name;
    EXPECT_EQ(0x41, TestAccess::reportKeyEvent(keyboard, c.release).virtualKey) << c.name;
    // Let go once: nothing is owed at deactivation.
    std::vector<KeyEvent> releases;
    TestAccess::releaseReportedKeys(keyboard,
                                    [&](const KeyEvent& release) { releases.push_back(release); });
    EXPECT_TRUE(releases.empty()) << c.name;
  }
}

}  // namespace
}  // namespace velmora
