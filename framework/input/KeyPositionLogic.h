// Which key a key message stands for. The platform can name one key by two virtual keys while it
// is held (Num Lock toggled while key pad 1 is down turns VK_NUMPAD1 into VK_END), so a key is
// known by its position, the scan code with its extended flag, from its press to its release.
#pragma once

#include <cstdint>

namespace velmora {

// One entry per position: the scan code's low byte, 0x100 added for an extended key.
constexpr int kKeyPositions = 512;

// The key's position, or 0 for a message without a scan code.
int keyPosition(std::int32_t scanCode);

// Returns the virtual key that a key message (`virtualKey` as it reads, at `scanCode`, `down` or
// up) stands for, and notes it in `pressedAtPosition` (kKeyPositions entries, 0 for a position
// that is up): a position's repeats and its release stand for the key its press named. A message
// without a scan code stands for what it reads; its release lets go of every position pressed as
// that key.
std::int32_t followKeyAtPosition(std::int32_t* pressedAtPosition, std::int32_t virtualKey,
                                 std::int32_t scanCode, bool down);

}  // namespace velmora
