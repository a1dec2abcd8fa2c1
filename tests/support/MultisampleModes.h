// Reads a pixel-format attribute list of the multisample searches back as the mode it asks for, the
// way a scripted driver tells the attempts apart.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// "16xQ (Quality) CSAA" for a list naming colour samples, "4x MSAA" otherwise.
std::string multisampleModeAskedFor(const std::int32_t* attribList);

}  // namespace velmora
