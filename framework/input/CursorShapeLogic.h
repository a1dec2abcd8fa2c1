// Decisions of the cursor's shape: the system cursor resource that shows each shape.
#pragma once

#include <cstdint>

#include "input/MouseInput.h"

namespace velmora {

// The system cursor resource of each shape (IDC_ARROW, IDC_IBEAM, ...; checked against the
// Windows headers in DecisionConstants.cpp); a value outside the enum is the arrow.
std::uint16_t systemCursorId(CursorShape shape);
inline constexpr std::uint16_t kArrowCursorId = 32512;
// In the enum's order: IDC_ARROW, IDC_IBEAM, IDC_CROSS, IDC_HAND, IDC_SIZEWE, IDC_SIZENS,
// IDC_SIZENWSE (top left to bottom right), IDC_SIZENESW (bottom left to top right), IDC_SIZEALL,
// IDC_NO, IDC_WAIT.
inline constexpr std::uint16_t kSystemCursorIds[] = {
    kArrowCursorId, 32513, 32515, 32649, 32644, 32645, 32642, 32643, 32646, 32648, 32514};

}  // namespace velmora
