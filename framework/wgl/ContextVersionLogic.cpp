#include "wgl/ContextVersionLogic.h"

namespace velmora {

std::int32_t resolvedRequestedVersion(std::int32_t requested) {
  return requested == anyVersionIndex ? highestVersionIndex : requested;
}

std::int32_t ladderStartIndex(std::int32_t requested) {
  const std::int32_t resolved = resolvedRequestedVersion(requested);
  return resolved > highestVersionIndex ? highestVersionIndex : resolved;
}

std::uint32_t mainPixelFormatFlags(std::uint32_t osMajorVersion) {
  return osMajorVersion >= 6 ? (mainPixelFormatBaseFlags | supportCompositionFlag)
                             : mainPixelFormatBaseFlags;
}

}  // namespace velmora
