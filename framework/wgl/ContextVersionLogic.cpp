/*
 * Decides which OpenGL version the context ladder starts at, which attribute list each attempt
 * passes and whether the outcome is acceptable. contextExtras settles the optional features,
 * withContextExtras merges them into a copy of a table list, and withoutOptionalExtras gives the
 * reduced set for a second attempt. The functions keep no state; lists are written to arrays the
 * caller owns, so the constant tables stay unchanged.
 */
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
  // Only name positions are tested for the end, so a value of 0, such as minor version 0, does not
  // stop the copy. The bound keeps a slot for the terminator: with capacity 9 the last pair starts
  // at index 6 and the 0 lands at 8.
  for (; list[i] != 0 && i + 2 < contextAttribListCapacity; i += 2) {
    out[i] = list[i];
    out[i + 1] = list[i] == contextFlagsAttrib ? (list[i + 1] | extraFlags) : list[i + 1];
  }
  out[i] = 0;
  return out;
}

ContextExtras contextExtras(bool debug, bool robust, bool robustOffered, bool noError,
                            bool noErrorOffered) {
  ContextExtras extras;
  if (debug) {
    extras.flags |= contextDebugBit;
  }
  if (robust && robustOffered) {
    extras.flags |= contextRobustAccessBit;
  }
  // Tests the flags actually granted, so a robust request the driver does not offer leaves
  // no-error possible.
  extras.noError = noError && noErrorOffered && extras.flags == 0;
  return extras;
}

ContextExtras withoutOptionalExtras(const ContextExtras& extras) {
  ContextExtras plain;
  plain.flags = extras.flags & contextDebugBit;
  return plain;
}

bool sameExtras(const ContextExtras& a, const ContextExtras& b) {
  return a.flags == b.flags && a.noError == b.noError;
}

const std::int32_t* withContextExtras(const std::int32_t* list, const ContextExtras& extras,
                                      std::int32_t (&out)[extendedContextAttribListCapacity]) {
  std::int32_t flagged[contextAttribListCapacity];
  withContextFlags(list, extras.flags, flagged);
  int i = 0;
  for (; flagged[i] != 0; i += 2) {
    out[i] = flagged[i];
    out[i + 1] = flagged[i + 1];
  }
  // Four copied pairs end at index 8, so this pair fills 8 and 9 and the terminator takes 10, the
  // last slot.
  if (extras.noError) {
    out[i++] = contextOpenGLNoErrorAttrib;
    out[i++] = 1;
  }
  out[i] = 0;
  return out;
}

bool meetsMinimumVersion(std::int32_t created, std::int32_t minimum) {
  // The no-context marker 0x10000 is larger than any real index and would pass the comparison
  // alone, so it is ruled out first.
  return created != anyVersionIndex && created >= minimum;
}

std::uint32_t mainPixelFormatFlags(std::uint32_t osMajorVersion) {
  return osMajorVersion >= 6 ? (mainPixelFormatBaseFlags | supportCompositionFlag)
                             : mainPixelFormatBaseFlags;
}

const ContextAttribTable& contextAttribTableFor(bool compatibility) {
  return compatibility ? compatibilityContextAttribTable : contextAttribTable;
}

bool keepsPlainContext(bool compatibility, std::int32_t minimumVersion) {
  return compatibility && minimumVersion <= 0;
}

}  // namespace velmora
