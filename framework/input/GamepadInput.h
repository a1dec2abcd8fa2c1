// The process's game pads (up to four XInput controllers) as captured at the current and the
// previous fixed update step.
//
// Reach it through the program-wide reference `velmora::gamepads` (or GamepadInput::instance()).
// The frame loop takes a snapshot of every pad right before every onUpdate, after the mouse's and
// the keyboard's, so query it in onUpdate: buttonDown for a held button, buttonPressed for the
// first step of a press, state(pad) for the sticks and triggers. Pads are numbered 0 to 3; any
// other number reads as a disconnected pad.
//
// The XInput library is loaded when the program first reads a pad (xinput1_4.dll, else
// xinput9_1_0.dll): until then the frame loop's snapshots make no platform call, so a program that
// never reads a pad never loads the library; the first read takes the snapshot the loop left out,
// so it sees the pads as they are. Without either library, every pad reads as disconnected, which
// is a state, not an error (available() tells). A connected pad is read at every snapshot. A pad
// found absent is asked again only about once a second, and at the first snapshot after the system
// announces a device change (WM_DEVICECHANGE to the main window), so absent pads cost nothing per
// step.
//
// Units:
//   sticks      dead zone applied: (0, 0) while the stick rests inside its dead zone (radial), then
//               rising from 0 at its edge to a length of 1 at full deflection; x right, y up
//   triggers    0 up to the trigger threshold, rising to 1 when fully pulled
//   raw         the controller's own values: sticks -32768 to 32767, triggers 0 to 255
//
// Thread: run()'s only, every member (the frame loop and the hooks share the object without a
// lock). Nothing fails but setRumble, which answers false: a missing library or pad is a state.
#pragma once

#include <cstdint>

namespace velmora {

// The buttons, as their bits in the controller's button word.
enum class GamepadButton : std::uint16_t {
  kDpadUp = 0x0001,
  kDpadDown = 0x0002,
  kDpadLeft = 0x0004,
  kDpadRight = 0x0008,
  kStart = 0x0010,
  kBack = 0x0020,
  kLeftThumb = 0x0040,
  kRightThumb = 0x0080,
  kLeftShoulder = 0x0100,
  kRightShoulder = 0x0200,
  kA = 0x1000,
  kB = 0x2000,
  kX = 0x4000,
  kY = 0x8000,
};

// One pad's values exactly as the controller reported them.
struct GamepadReading {
  std::uint16_t buttons = 0;  // GamepadButton bits, 1 = down
  std::uint8_t leftTrigger = 0;
  std::uint8_t rightTrigger = 0;
  std::int16_t leftX = 0;
  std::int16_t leftY = 0;
  std::int16_t rightX = 0;
  std::int16_t rightY = 0;
};

struct GamepadStick {
  float x = 0.0f;
  float y = 0.0f;
};

// One pad as the latest snapshot saw it (units above); every value is 0 while it is disconnected.
struct GamepadState {
  bool connected = false;
  GamepadStick leftStick;
  GamepadStick rightStick;
  float leftTrigger = 0.0f;
  float rightTrigger = 0.0f;
  GamepadReading raw;
  // The button words of the latest and the previous snapshot; read them through buttonDown and
  // buttonPressed.
  std::uint16_t buttons = 0;
  std::uint16_t previousButtons = 0;
};

class GamepadInput {
 public:
  // The pads of the process, created on first use; its exit action stops the motors it started.
  static GamepadInput& instance();

  GamepadInput() = default;
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  static constexpr int kPadCount = 4;
  // The dead zones and the trigger threshold that XInput recommends, in raw units.
  static constexpr std::int32_t kLeftStickDeadZone = 7849;
  static constexpr std::int32_t kRightStickDeadZone = 8689;
  static constexpr std::int32_t kTriggerThreshold = 30;
  // How long a pad found absent is left unasked, in milliseconds.
  static constexpr std::uint32_t kAbsentRecheckMilliseconds = 1000;

  // Reads for applications, as the latest snapshots left them. Thread: run()'s only. Never fail: a
  // pad outside 0 to 3 reads as disconnected.
  // Whether the pad answered at the latest snapshot.
  bool connected(int pad) const;
  // Whether the button is down in the latest snapshot; a value that is not one of the buttons
  // reads as up.
  bool buttonDown(int pad, GamepadButton button) const;
  // Whether the button is down in the latest snapshot and was up in the one before: true only in
  // the first update step that sees it down (also for a button held while the pad connects). A
  // press and release between two snapshots is not seen.
  bool buttonPressed(int pad, GamepadButton button) const;
  // The whole state of the pad; a disconnected state for a number outside 0 to 3.
  const GamepadState& state(int pad) const;
  // Whether an XInput library was found; false before the first snapshot.
  bool available() const {
    takeSnapshotLeftOut();
    return library == Library::kLoaded;
  }

  // Sets the speeds of the pad's two motors, from 0 (off) to 1 (full): the low-frequency one
  // (left) and the high-frequency one (right); values outside are clamped, NaN is off. True when
  // the pad took them; false for a pad that is not connected, or without XInput. The motors keep
  // running until changed, and are stopped at process exit.
  // Thread: run()'s only. Failure: false, the motors as they were.
  bool setRumble(int pad, float lowFrequency, float highFrequency);

  // Reads every pad that is due (connected ones always, absent ones on the schedule above) and
  // keeps the latest button words as the previous ones. The first call loads the XInput library.
  void snapshot();
  // The frame loop's snapshot before every update step, after the keyboard's: snapshot() once the
  // program has read a pad; before that nothing, the snapshot left for the first read to take.
  void stepSnapshot();
  // Has every absent pad asked again at the next snapshot. Called by the framework for
  // WM_DEVICECHANGE.
  void devicesChanged();

  // The dead zones and threshold applied, in raw units; clamped into their ranges when used
  // (dead zones 0 to 32766, threshold 0 to 254).
  std::int32_t leftStickDeadZone = kLeftStickDeadZone;
  std::int32_t rightStickDeadZone = kRightStickDeadZone;
  std::int32_t triggerThreshold = kTriggerThreshold;

  // Platform-free steps of snapshot(), for tests and tools; applications need none.
  // Whether the pad is to be asked at a snapshot taken at `nowMilliseconds`.
  bool pollDue(int pad, std::uint32_t nowMilliseconds) const;
  // The pad answered with `reading`.
  void recordReading(int pad, const GamepadReading& reading, std::uint32_t nowMilliseconds);
  // The pad did not answer: it is disconnected and left unasked for a while.
  void recordAbsent(int pad, std::uint32_t nowMilliseconds);
  // A pad that was not asked at this snapshot: nothing went down in it.
  void recordUnasked(int pad);

  // The framework's own.
  enum class Presence : std::uint8_t { kUnknown, kConnected, kAbsent };
  enum class Library : std::uint8_t { kNotTried, kLoaded, kMissing };
  using EntryPoint = void (*)();

  GamepadState pads[kPadCount];
  Presence presence[kPadCount] = {};
  // When each pad was last asked (the platform's millisecond tick count, which wraps).
  std::uint32_t askedAt[kPadCount] = {};
  // Absent pads to be asked at the next snapshot whatever the time.
  bool recheckRequested[kPadCount] = {};
  // Pads whose motors were set running, for the exit action.
  bool rumbling[kPadCount] = {};
  Library library = Library::kNotTried;
  EntryPoint getStateEntry = nullptr;
  EntryPoint setStateEntry = nullptr;
  // Set by stepSnapshot while no pad has been read: the snapshot the first read takes.
  using LeftOutSnapshot = void (*)(GamepadInput&);
  mutable LeftOutSnapshot snapshotLeftOut = nullptr;

 private:
  bool loadLibrary();
  // For every read: takes the snapshot the frame loop left out, if any.
  void takeSnapshotLeftOut() const;
};

// The program-wide reference to GamepadInput::instance(), set by a static initialiser.
extern GamepadInput& gamepads;

}  // namespace velmora
