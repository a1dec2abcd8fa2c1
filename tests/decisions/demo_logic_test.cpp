// The demo's title, its extension self-test rule and its key handling, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoLogic.h"

namespace {

std::string titleFor(const char* versionText) {
  // Starting from zero makes an unread number show as 0, which is why "4" gives 4.0.
  int major = 0;
  int minor = 0;
  parseGLVersion(versionText, major, minor);
  return demoTitle(major, minor);
}

TEST(DemoTitle, ComesFromTheLeadingMajorAndMinorNumbers) {
  // The text must begin with the number: "OpenGL ES 3.2" yields 0.0 because the scan does not
  // search ahead for digits. "10.12" shows that both numbers may have several digits.
  const std::pair<const char*, const char*> cases[] = {
      {"3.3.0 - Build 8.15.10.2696", "OpenGL 3.3 Framework Demo"},
      {"4.5 (Core Profile) Mesa 22.3.6", "OpenGL 4.5 Framework Demo"},
      {"4", "OpenGL 4.0 Framework Demo"},
      {"4.", "OpenGL 4.0 Framework Demo"},
      {"10.12", "OpenGL 10.12 Framework Demo"},
      {"OpenGL ES 3.2", "OpenGL 0.0 Framework Demo"},
      {"", "OpenGL 0.0 Framework Demo"},
      {nullptr, "OpenGL 0.0 Framework Demo"},
  };
  for (const auto& [versionText, expected] : cases) {
    EXPECT_EQ(expected, titleFor(versionText))
        << "version text: " << (versionText ? versionText : "(null)");
  }
}

// The numbers are a cache: what the scan cannot read is left as it was.
TEST(DemoTitle, UnreadNumbersKeepTheirValues) {
  // Values that none of the texts below contain, so an untouched number can be told from one that
  // was set to zero.
  int major = 7;
  int minor = 9;
  parseGLVersion(nullptr, major, minor);
  EXPECT_EQ(7, major);
  EXPECT_EQ(9, minor);
  // Only the major number is present, so the old minor stays and the pair reads 3.9.
  parseGLVersion("3", major, minor);
  EXPECT_EQ(3, major);
  EXPECT_EQ(9, minor);
  // The scan fails at the first character and never gets to the ".1" behind it.
  parseGLVersion("x.1", major, minor);
  EXPECT_EQ(3, major);
  EXPECT_EQ(9, minor);
}

// Answers from a fixed set of supported names and records every question.
struct Registry {
  std::vector<std::string> supported;
  std::vector<std::string> asked;

  bool answer(const char* name) {
    // Recorded before the search, so denied names and repeated ones appear in the list as well.
    asked.emplace_back(name);
    for (const std::string& s : supported) {
      if (s == name) {
        return true;
      }
    }
    return false;
  }

  bool selfTest(const std::vector<std::string>& names) {
    // The rule gets its answers only through this callback, so asked shows exactly which names it
    // queried and in what order.
    return extensionSelfTestPasses(names, [this](const char* name) { return answer(name); });
  }
};

TEST(ExtensionSelfTest, EmptyListFailsThoughNothingWasDenied) {
  // The registry supports a name, yet the empty list must fail: a rule that only looked for
  // denials would pass it.
  Registry registry{{"WGL_ARB_pixel_format"}, {}};
  EXPECT_FALSE(registry.selfTest({}));
  EXPECT_TRUE(registry.asked.empty());
}

TEST(ExtensionSelfTest, OneDeniedNameFailsAndEveryNameIsStillAsked) {
  Registry registry{{"GL_ARB_a", "WGL_ARB_c"}, {}};
  // The denied name stands in the middle. Finding the third name in asked proves that the rule
  // does not stop at the first denial.
  const std::vector<std::string> names = {"GL_ARB_a", "GL_ARB_b", "WGL_ARB_c"};
  EXPECT_FALSE(registry.selfTest(names));
  EXPECT_EQ(names, registry.asked);
}

TEST(ExtensionSelfTest, NameListedTwicePassesWhenEveryNameIsFound) {
  Registry registry{{"GL_ARB_a", "WGL_EXT_swap_control"}, {}};
  const std::vector<std::string> names = {"GL_ARB_a", "WGL_EXT_swap_control",
                                          "WGL_EXT_swap_control"};
  EXPECT_TRUE(registry.selfTest(names));
  // The repeated name is asked for twice, so the rule may not drop duplicates before it asks.
  EXPECT_EQ(names, registry.asked);
}

TEST(ExtensionSelfTest, EveryNameDeniedFails) {
  Registry registry;
  EXPECT_FALSE(registry.selfTest({"GL_ARB_a"}));
}

using Actions = std::vector<DemoKeyAction>;

Actions actionsFor(bool leftAltDown, bool rightAltDown, bool returnPressed, bool escapePressed) {
  const DemoKeyActions decision =
      decideDemoKeyActions(leftAltDown, rightAltDown, returnPressed, escapePressed);
  // Only the first count entries of the decision are meaningful, so just those are copied into the
  // vector to be compared.
  return Actions(decision.actions, decision.actions + decision.count);
}

TEST(DemoKeys, EveryCombinationOfTheFourKeyQueries) {
  constexpr DemoKeyAction kToggle = DemoKeyAction::kToggleFullScreen;
  constexpr DemoKeyAction kClose = DemoKeyAction::kClose;
  struct Case {
    bool leftAlt, rightAlt, enter, escape;
    Actions expected;
  };
  // Toggling needs Enter together with at least one Alt key, while closing needs Escape alone,
  // whatever else is pressed. The vectors are compared in order, so with left Alt, Enter and
  // Escape the answer must be the toggle followed by the close; the reverse order would fail.
  const Case cases[] = {
      {false, false, false, false, {}},
      {false, false, true, false, {}},  // Enter without Alt
      {true, false, false, false, {}},  // Alt alone, or Alt while Enter is still held
      {false, true, false, false, {}},
      {true, true, false, false, {}},
      {true, false, true, false, {kToggle}},
      {false, true, true, false, {kToggle}},
      {true, true, true, false, {kToggle}},  // both Alt keys still toggle once
      {false, false, false, true, {kClose}},
      {true, false, false, true, {kClose}},
      {false, false, true, true, {kClose}},
      {true, false, true, true, {kToggle, kClose}},  // toggle first, then close
      {false, true, true, true, {kToggle, kClose}},
      {true, true, true, true, {kToggle, kClose}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, actionsFor(c.leftAlt, c.rightAlt, c.enter, c.escape))
        << "left Alt " << c.leftAlt << ", right Alt " << c.rightAlt << ", Enter " << c.enter
        << ", Escape " << c.escape;
  }
}

}  // namespace
