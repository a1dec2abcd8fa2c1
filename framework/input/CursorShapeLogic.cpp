/*
 * Turns a cursor shape into its system cursor number by table index, bounds-checked so that other
 * values give the arrow.
 */
#include "input/CursorShapeLogic.h"

#include <cstddef>

namespace velmora {

std::uint16_t systemCursorId(CursorShape shape) {
  const auto index = static_cast<std::size_t>(shape);
  return index < sizeof kSystemCursorIds / sizeof kSystemCursorIds[0] ? kSystemCursorIds[index]
                                                                      : kArrowCursorId;
}

}  // namespace velmora
