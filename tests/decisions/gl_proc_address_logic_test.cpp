// The values a driver's lookup returns for a name it does not offer.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "wgl/GLProcAddressLogic.h"

namespace velmora {
namespace {

TEST(GLProcAddressLogic, NullAndTheSmallFailureValuesAreMissingAndNothingElse) {
  const std::pair<std::intptr_t, bool> cases[] = {
      {0, true},        {1, true},           {2, true},           {3, true},
      {-1, true},       {4, false},          {-2, false},         {-3, false},
      {0x10000, false}, {INTPTR_MAX, false}, {INTPTR_MIN, false},
  };
  for (const auto& [address, missing] : cases) {
    EXPECT_EQ(missing, isMissingProcAddress(address)) << address;
  }
}

}  // namespace
}  // namespace velmora
