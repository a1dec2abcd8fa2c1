// The program-wide references to the input objects, created before the program entry runs: the
// mouse first, then the keyboard, then the game pads.
#include "input/GamepadInput.h"
#include "input/KeyboardInput.h"
#include "input/MouseInput.h"

namespace velmora {

MouseInput& mouse = MouseInput::instance();
KeyboardInput& keyboard = KeyboardInput::instance();
GamepadInput& gamepads = GamepadInput::instance();

}  // namespace velmora
