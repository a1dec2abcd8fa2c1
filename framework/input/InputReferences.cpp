// The program-wide references to the two input objects, created before the program entry runs:
// the mouse first, then the keyboard.
#include "input/KeyboardInput.h"
#include "input/MouseInput.h"

namespace velmora {

MouseInput& mouse = MouseInput::instance();
KeyboardInput& keyboard = KeyboardInput::instance();

}  // namespace velmora
