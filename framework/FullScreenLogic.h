// The window styles of full-screen mode: a borderless popup with no extended style.
#pragma once

#include <cstdint>

namespace velmora {

constexpr std::uint32_t kFullScreenExStyle = 0;
constexpr std::uint32_t kFullScreenStyle =
    0x86000000;  // WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN

}  // namespace velmora
