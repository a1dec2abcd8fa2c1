// minimumGLVersion on a driver that makes contexts up to OpenGL 3.3 only (the test runs with Mesa's
// version capped there): a minimum the driver meets starts as usual, a higher one fails start-up
// with its own text.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/MessageBoxRecorder.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

using Hook = TestApplication::Hook;

TEST(MinimumGLVersion, StartUpFailsWhenTheLadderEndsBelowIt) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> minimum;
    bool starts;
  };
  const Case cases[] = {
      {"default", std::nullopt, true},
      {"3.0", 0, true},
      {"3.2", 2, true},
      {"3.3", 3, true},
      {"4.0", 4, false},
      {"4.2", 6, false},
  };
  for (const Case& c : cases) {
    ScopedMessageBoxRecorder boxes;
    TestApplication app;
    if (c.minimum) {
      app.minimumGLVersion = *c.minimum;
    }
    app.closeAfterUpdates = 0;
    std::string version;
    app.atInit = [&](TestApplication&) {
      version = reinterpret_cast<const char*>(::glGetString(GL_VERSION));
    };

    const int result = app.run();
    // The ladder got as far as 3.3 either way.
    EXPECT_EQ(3, app.createdGLVersion) << c.name;
    EXPECT_EQ(1, app.count(Hook::kShutdown)) << c.name;
    EXPECT_EQ(nullptr, app.renderContext) << c.name;
    if (c.starts) {
      EXPECT_EQ(0, result) << c.name;
      EXPECT_EQ(0u, version.rfind("3.3", 0)) << c.name << ": " << version;
      EXPECT_TRUE(boxes.calls().empty()) << c.name;
    } else {
      EXPECT_EQ(1, result) << c.name;
      EXPECT_EQ(0, app.count(Hook::kInit)) << c.name;
      ASSERT_EQ(1u, boxes.calls().size()) << c.name;
      EXPECT_EQ("Required OpenGL version is not supported.", boxes.calls()[0].text) << c.name;
      EXPECT_EQ("GL3Application Unhandled Exception", boxes.calls()[0].caption) << c.name;
    }
  }
}

}  // namespace
}  // namespace velmora
