// The demo's decisions without the platform: its window title from the context's version text, the
// extension self-test's rule, and what a fixed step does with the keys it sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads "<major>.<minor>" from the start of an OpenGL version text as sscanf "%d.%d" does: a number
// the scan cannot read keeps the value it had, and a null text changes neither.
void parseGLVersion(const char* versionText, int& major, int& minor);

// "OpenGL <major>.<minor> Framework Demo", both numbers in decimal.
std::string demoTitle(int major, int minor);

// The self-test's verdict: every listed name is asked, in list order, also after a denial, and the
// test passes only for a non-empty list whose every name was confirmed.
bool extensionSelfTestPasses(const std::vector<std::string>& names,
                             const std::function<bool(const char*)>& isSupported);

// What one fixed step does, in the order it must be done.
enum class DemoKeyAction : std::uint8_t { kToggleFullScreen, kClose };

struct DemoKeyActions {
  std::size_t count = 0;
  DemoKeyAction actions[2] = {};
};

// Alt (left or right) held with Enter newly pressed toggles full screen; Escape newly pressed
// closes. When both happen in one step the toggle comes first.
DemoKeyActions decideDemoKeyActions(bool leftAltDown, bool rightAltDown, bool returnPressed,
                                    bool escapePressed);
