// The extension set behind hasExtension, in a process of its own: the set is still empty when the
// test begins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PlatformLedger.h"
#include "wgl/ExtensionRegistry.h"

namespace velmora {
namespace {

TEST(HasExtension, FillsItsSetOnceAndAnswersEveryLaterCallFromIt) {
  {
    ScopedPlatformLedger ledger;
    EXPECT_TRUE(hasExtension("WGL_ARB_create_context"));
    EXPECT_EQ(1, ledger.counts().dummyGLWindowCreations);
    EXPECT_TRUE(ledger.balanced());
    EXPECT_EQ(nullptr, ::wglGetCurrentContext());
  }

  const std::vector<std::string> names = queryExtensionNames();
  ASSERT_FALSE(names.empty());

  // Once filled, no call makes a DummyGLWindow, found or not; a window that could not be made
  // changes nothing either.
  ScopedPlatformLedger ledger(LedgerFault::kRegisterClass);
  for (const std::string& name : names) {
    EXPECT_TRUE(hasExtension(name.c_str())) << name;
  }
  // Reported by both sources, held once, found.
  EXPECT_TRUE(hasExtension("WGL_EXT_swap_control"));
  const char* const absent[] = {
      "wgl_arb_create_context",  "WGL_ARB_CREATE_CONTEXT",
      "WGL_ARB_create",          "WGL_ARB_create_contex",
      "WGL_ARB_create_context ", " WGL_ARB_create_context",
      "WGL_ARB_create_context_", "",
      "ARB_create_context",      "WGL_NO_such_extension",
  };
  for (const char* name : absent) {
    EXPECT_FALSE(hasExtension(name)) << '"' << name << '"';
  }
  EXPECT_EQ(0, ledger.counts().classRegistrations);
  EXPECT_EQ(0, ledger.counts().dummyGLWindowCreations);
  EXPECT_FALSE(ledger.faultFired());
}

}  // namespace
}  // namespace velmora
