// The demo application: the best multisample mode, vertical synchronisation, the context's version
// in the title, an extension self-test, Alt+Enter for full screen and Escape to quit.
#pragma once

#include <velmora/GL3Application.h>

class Demo : public velmora::GL3Application {
 public:
  void onInit(int argc, char** argv) override;
  void onUpdate(float stepSeconds) override;
};

// Checks the extension registry against itself: every listed name must be reported as supported.
bool textSupportedExtensions();
