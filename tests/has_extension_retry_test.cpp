// hasExtension while its DummyGLWindow cannot be made, in a process of its own: the set is still
// empty when the test begins.
#include <gtest/gtest.h>

#include "support/PlatformLedger.h"
#include "wgl/ExtensionRegistry.h"

namespace velmora {
namespace {

TEST(HasExtension, AsksAgainUntilADummyGLWindowGivesNames) {
  for (LedgerFault fault : {LedgerFault::kRegisterClass, LedgerFault::kCreateContext}) {
    ScopedPlatformLedger ledger(fault);
    EXPECT_FALSE(hasExtension("WGL_ARB_create_context"));
    EXPECT_TRUE(ledger.faultFired());
    EXPECT_EQ(1, ledger.counts().classRegistrations);
    EXPECT_TRUE(ledger.balanced());
    EXPECT_FALSE(takeQuitMessage());
  }

  ScopedPlatformLedger ledger;
  EXPECT_TRUE(hasExtension("WGL_ARB_create_context"));
  EXPECT_EQ(1, ledger.counts().dummyGLWindowCreations);
  EXPECT_TRUE(hasExtension("WGL_ARB_pixel_format"));
  EXPECT_FALSE(hasExtension("WGL_ARB_create_contex"));
  EXPECT_EQ(1, ledger.counts().dummyGLWindowCreations);
  EXPECT_TRUE(ledger.balanced());
}

}  // namespace
}  // namespace velmora
