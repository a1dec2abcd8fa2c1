// The process's keyboard state as captured at the current and the previous fixed update step, and
// the last character typed.
//
// Reach it through the program-wide reference `velmora::keyboard` (or KeyboardInput::instance()).
// The frame loop takes a snapshot of all 256 virtual keys right before every onUpdate, so query it
// in onUpdate: keyDown for a held key, keyPressed for the first step of a press. A key pressed and
// released between two snapshots (within one 1/60 s step) is not seen. While the window is inactive
// no snapshots are taken; when it becomes active both states are read afresh, and a key held
// through the activation (the Escape that closed the window in front) is not pressed until it has
// been let go, even when its repeats reach the window only after the activation.
//
// Thread: run()'s only, every member: the window procedure, the frame loop and the hooks share the
// object without a lock. The platform's key-state reads are not checked: a refused one is not
// reported.
#pragma once

#include <cstdint>

#include "InputEvents.h"

namespace velmora {

class KeyboardInput {
 public:
  // The one keyboard of the process, created on first use.
  static KeyboardInput& instance();

  KeyboardInput() = default;
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  // Keeps the latest states as the previous ones and reads the thread's key states afresh. Called
  // by the frame loop before every update step, after the mouse's snapshot.
  void snapshot();
  // Reads for applications. `vk` is a virtual-key code (VK_ESCAPE, 'A', VK_LMENU for the left Alt
  // key, ...); codes outside 0 to 255 read as up.
  // Thread: run()'s only. Never fail: a key outside the table reads as up (and never tapped).
  // Whether the key is down in the latest snapshot.
  bool keyDown(int vk) const;
  // Whether the key is down in the latest snapshot and was up in the one before: true only in the
  // first update step that sees it down. A key held through the latest activation is no press
  // until a snapshot has found it let go.
  bool keyPressed(int vk) const;
  // Whether the key went down at any moment between the previous snapshot and the latest one, even
  // when it was let go again before the latest: keyPressed, and every press in between (a 5 ms tap
  // that no snapshot saw down). Auto-repeats are no new press.
  bool keyTapped(int vk) const;
  // For onFrame: whether the key is down as the key messages taken so far tell (a key already held
  // when the window was activated is not known until it repeats; a key's release lets go of the
  // key its press named, Num Lock toggled in between or not), and whether it went down since the
  // previous frame.
  bool frameKeyDown(int vk) const;
  bool frameKeyPressed(int vk) const;

  static constexpr int kKeyCount = 256;
  static constexpr std::uint8_t kDownBit = 0x80;

  // For applications: the character code (the whole wParam) of the latest WM_CHAR, 0 before any;
  // kept until the next one, snapshots do not clear it.
  std::uint32_t lastChar = 0;
  // The two key tables (bit 0x80 down) that the snapshots exchange.
  std::uint8_t keyBuffer1[kKeyCount] = {};
  std::uint8_t keyBuffer2[kKeyCount] = {};
  std::uint8_t* currentKeys = keyBuffer1;
  std::uint8_t* previousKeys = keyBuffer2;

 private:
  // The framework's window and frame loop drive the keyboard; tests reach it through TestAccess.
  friend class GL3Application;
  friend class TestAccess;

  // Reads the thread's key states as both the latest and the previous ones, and notes the keys
  // held down at this moment (the thread's states may not show a key pressed while another
  // program's window had the focus): those are no press until a snapshot finds them let go.
  // Called by the main window when it becomes active.
  void acquire();
  // The keyboard's share of a key message (WM_KEYDOWN, WM_SYSKEYDOWN and their ups): the keys and
  // modifiers held, the locks, the presses; any other message changes nothing. Called from the
  // key messages' cases of the main window's handler, before the key event goes out.
  void followKeyMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  // Forgets the keys held: the window lost the keyboard focus, so their releases go elsewhere.
  void releaseHeldKeys();
  // The snapshot's latching of the presses since the previous one.
  void latchTaps();
  // Takes the frame view read by frameKeyDown and frameKeyPressed. Called by the frame loop
  // before onFrame.
  void takeFrameSnapshot();

  // For the event hooks: Shift, Control, Alt and Super held (kModifier* bits), and the locks
  // toggled on, as the key messages taken so far tell; the snapshots and the activation read the
  // thread's key states afresh, so no platform call is made per event.
  std::uint32_t heldModifiers() const;
  std::uint32_t toggledLocks() const { return lockBits; }
  // Takes the modifiers and locks from a key-state table as GetKeyboardState fills it.
  void followKeyStates(const std::uint8_t* keys);
  // Returns the event to report for `event`, read from a key message, and notes what is reported
  // down: a press (and its repeats) and its release report the virtual key of the press, found by
  // the key's position (its scan code) or, where the platform gave none, by the virtual key.
  KeyEvent reportKeyEvent(const KeyEvent& event);
  // Whether the messages hold the key down (what frameKeyDown reads at the next frame).
  bool heldByMessages(int vk) const;
  // Forgets a Shift the messages hold down but the platform has up (when both Shifts are let go
  // the platform may send the key-up of only one), and calls `release` with its release when onKey
  // reported it down. `shift` is the sided key, `scanCode` its position.
  template <typename Release>
  void forgetLostShift(int shift, int scanCode, Release&& release) {
    heldAtPosition[scanCode] = 0;
    if (forgetHeldShift(shift) && reportedAtPosition[scanCode] != 0) {
      release(reportedRelease(reportedAtPosition[scanCode], scanCode));
      reportedAtPosition[scanCode] = 0;
    }
  }
  // Calls `release` with the release of every key reported down and not up, and forgets them.
  template <typename Release>
  void releaseReportedKeys(Release&& release) {
    for (int position = 0; position < kPositions; ++position) {
      if (reportedAtPosition[position] != 0) {
        release(reportedRelease(reportedAtPosition[position], position));
        reportedAtPosition[position] = 0;
      }
    }
    for (int vk = 0; vk < kKeyCount; ++vk) {
      if ((reportedByKeyBits[vk / 32] & (1u << (vk % 32))) != 0) {
        release(reportedRelease(vk, 0));
      }
    }
    for (auto& word : reportedByKeyBits) word = 0;
  }

  // Platform-free step of snapshot(): makes the latest states the previous
  // ones; the older buffer is reused, nothing is copied.
  void exchangeKeyBuffers();

  // One bit per virtual key: held as the messages tell, pressed since the latest snapshot, pressed
  // between the last two snapshots, held at the latest frame, pressed since it, pressed between
  // the last two frames.
  static constexpr int kKeyWords = kKeyCount / 32;
  std::uint32_t heldKeyBits[kKeyWords] = {};
  std::uint32_t unsnappedPressBits[kKeyWords] = {};
  std::uint32_t tappedKeyBits[kKeyWords] = {};
  std::uint32_t frameKeyBits[kKeyWords] = {};
  std::uint32_t unframedPressBits[kKeyWords] = {};
  std::uint32_t framePressBits[kKeyWords] = {};
  // The sided Shift, Control, Alt and Windows keys held (one bit each, in the order of
  // kSidedModifierKeys), and the kModifierCapsLock / kModifierNumLock bits toggled on.
  std::uint32_t modifierKeyBits = 0;
  std::uint32_t lockBits = 0;
  // The keys reported down: the virtual key reported for each position (scan code, 0x100 added for
  // extended keys; 0 for none), and, for keys without a scan code, one bit per virtual key.
  static constexpr int kPositions = 512;
  std::int32_t reportedAtPosition[kPositions] = {};
  // The virtual key each position went down as in the held keys (0 for none).
  std::int32_t heldAtPosition[kPositions] = {};
  std::uint32_t reportedByKeyBits[kKeyWords] = {};
  // Keys held at the latest activation and not let go since (bit 0x80), and whether there is any.
  std::uint8_t heldSinceActivation[kKeyCount] = {};
  bool anyHeldSinceActivation = false;

  KeyEvent reportedRelease(std::int32_t virtualKey, int position) const;
  // Clears a sided Shift from the held keys and modifiers (the generic Shift with the last one);
  // returns whether it was held.
  bool forgetHeldShift(int shift);
};

// The program-wide reference to KeyboardInput::instance(), set by a static initialiser.
extern KeyboardInput& keyboard;

}  // namespace velmora
