#include "wgl/ContextVersionLogic.h"

namespace velmora {

std::int32_t resolvedRequestedVersion(std::int32_t requested) {
  return requested == anyVersionIndex ? highestVersionIndex : requested;
}

std::int32_t ladderStartIndex(std::int32_t requested) {
  const std::int32_t resolved = resolvedRequestedVersion(requested);
  return resolved > highestVersionIndex ? highestVersionIndex : resolved;
}

const std::int32_t* withContextFlags(const std::int32_t* list, std::int32_t extraFlags,
                                     std::int32_t (&out)[contextAttribListCapacity]) {
  int i = 0;
  for (; list[i] != 0 && i + 2 < contextAttribListCapacity; i += 2) {
    out[i] = list[i];
    out[i + 1] = list[i] == contextFlagsAttrib ? (list[i + 1] | extraFlags) : list[i + 1];
  }
  out[i] = 0;
  return out;
}

bool meetsMinimumVersion(std::int32_t created, std::int32_t minimum) {
  return created != anyVersionIndex && created >= minimum;
}

std::uint32_t mainPixelFormatFlags(std::uint32_t osMajorVersion) {
  return osMajorVersion >= 6 ? (mainPixelFormatBaseFlags | supportCompositionFlag)
                             : mainPixelFormatBaseFlags;
}

}  // namespace velmora
