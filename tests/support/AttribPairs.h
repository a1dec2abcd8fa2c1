// Reads a zero-terminated WGL attribute list as the driver does: name/value pairs up to the first
// 0 name. Header-only and platform-free, so the logic tests also build natively.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora {

using AttribPairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

inline AttribPairs pairsOf(const std::int32_t* list) {
  AttribPairs pairs;
  for (int i = 0; list[i] != 0; i += 2) {
    pairs.emplace_back(list[i], list[i + 1]);
  }
  return pairs;
}

}  // namespace velmora
