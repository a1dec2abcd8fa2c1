// Reads a pixel-format attribute list of the multisample searches back as the mode it asks for, the
// way a scripted driver tells the attempts apart. Header-only and platform-free, so the logic tests
// use it in their native build too.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "wgl/MultisampleLogic.h"

namespace velmora {

// "16xQ (Quality) CSAA" for a list naming colour samples, "4x MSAA" otherwise.
inline std::string multisampleModeAskedFor(const std::int32_t* attribList) {
  std::map<std::int32_t, std::int32_t> values;
  for (int i = 0; attribList[i] != 0; i += 2) {
    values[attribList[i]] = attribList[i + 1];
  }
  if (values.count(colorSamplesAttrib) != 0) {
    for (const CSAAMode& mode : csaaModes) {
      if (mode.colorSamples == values[colorSamplesAttrib] &&
          mode.coverageSamples == values[coverageSamplesAttrib]) {
        return mode.name;
      }
    }
    return "unknown CSAA mode";
  }
  return std::to_string(values[samplesAttrib]) + "x MSAA";
}

}  // namespace velmora
