#include "gl/GLProcAddress.h"

#include <cstdint>

#include "platform/PlatformCalls.h"
#include "wgl/GLProcAddressLogic.h"
#include "wgl/ProcAddress.h"

namespace velmora {

GLProc getProcAddress(const char* name) {
  PROC address = sys().wglGetProcAddress(name);
  if (!isMissingProcAddress(reinterpret_cast<std::intptr_t>(address))) {
    return procAddressAs<GLProc>(address);
  }
  // The framework links opengl32.dll, so its module is loaded for as long as the process runs.
  HMODULE opengl = sys().GetModuleHandleA("opengl32.dll");
  if (opengl == nullptr) {
    return nullptr;
  }
  return procAddressAs<GLProc>(sys().GetProcAddress(opengl, name));
}

}  // namespace velmora
