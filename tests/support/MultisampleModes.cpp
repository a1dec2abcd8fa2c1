/*
 * Collects the name/value pairs up to a 0 name, a later duplicate winning, then names the CSAA
 * mode whose colour and coverage samples both match, or without colour samples gives the plain
 * sample count.
 */
#include "support/MultisampleModes.h"

#include <map>

#include "wgl/MultisampleLogic.h"

namespace velmora {

std::string multisampleModeAskedFor(const std::int32_t* attribList) {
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
