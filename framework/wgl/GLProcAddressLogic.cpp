/*
 * Recognises a failed lookup by comparing the address with a fixed list.
 */
#include "wgl/GLProcAddressLogic.h"

namespace velmora {

namespace {

// Signed, so an all-ones pointer equals -1.
constexpr std::intptr_t kMissingAddresses[] = {0, 1, 2, 3, -1};

}  // namespace

bool isMissingProcAddress(std::intptr_t address) {
  for (std::intptr_t missing : kMissingAddresses) {
    if (address == missing) {
      return true;
    }
  }
  return false;
}

}  // namespace velmora
