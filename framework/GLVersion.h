// OpenGL versions by name for GL3Application::requestedGLVersion and minimumGLVersion, which hold
// an index into the framework's version ladder (0..6 for 3.0, 3.1, 3.2, 3.3, 4.0, 4.1, 4.2):
//
//   app.requestedGLVersion = velmora::glVersion(3, 3);
//   app.minimumGLVersion = velmora::glVersion(3, 2);
#pragma once

#include <cstdint>

namespace velmora {

// Returns the ladder index of OpenGL major.minor: 3.0..3.3 give 0..3 and 4.0..4.2 give 4..6. A
// version older than 3.0 gives 0 (3.0, the oldest the framework makes); 3.4 and later minors of 3
// give 3. A version newer than 4.2 gives 7, beyond the ladder: as requestedGLVersion the ladder
// starts at 4.2 (a driver may still hand out a newer version, glGetString(GL_VERSION) tells), as
// minimumGLVersion start-up fails, since the framework asks for 4.2 at most.
// Thread: any (constexpr). Never fails: every pair of numbers has an index.
constexpr std::int32_t glVersion(std::int32_t major, std::int32_t minor) {
  if (minor < 0) {
    minor = 0;
  }
  if (major < 3) {
    return 0;
  }
  if (major == 3) {
    return minor < 3 ? minor : 3;
  }
  if (major == 4 && minor <= 2) {
    return 4 + minor;
  }
  return 7;
}

}  // namespace velmora
