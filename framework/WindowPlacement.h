// The framework's value for "centred" in the initial position fields of GL3Application.
#pragma once

#include <cstdint>

namespace velmora {

// In initialClientX or initialClientY: the client area centred on the screen in that direction
// (the default). Any other value is a screen coordinate in pixels. A constant: read it anywhere.
inline constexpr std::int32_t kCentred = INT32_MIN;

}  // namespace velmora
