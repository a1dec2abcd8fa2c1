#include "wgl/ExtensionRegistry.h"

#include <functional>
#include <set>
#include <string_view>

#include "platform/PlatformCalls.h"
#include "wgl/DummyGLWindow.h"
#include "wgl/ExtensionListLogic.h"
#include "wgl/ProcAddress.h"

namespace velmora {

namespace {

// The registry's own DummyGLWindow, made and removed around each query.
DummyGLWindow dummyGLWindow;

std::vector<std::string> readExtensionNames() {
  std::vector<std::string> names;
  appendExtensionNames(reinterpret_cast<const char*>(sys().glGetString(GL_EXTENSIONS)), names);
  // Looked up afresh each time: the address belongs to the DummyGLWindow's context.
  const auto getExtensionsString = procAddressAs<PFNWGLGETEXTENSIONSSTRINGARBPROC>(
      sys().wglGetProcAddress("wglGetExtensionsStringARB"));
  if (getExtensionsString != nullptr) {
    appendExtensionNames(getExtensionsString(sys().wglGetCurrentDC()), names);
  }
  sortExtensionNames(names);
  return names;
}

}  // namespace

std::vector<std::string> queryExtensionNames() {
  if (!dummyGLWindow.create()) {
    dummyGLWindow.destroy();
    return {};
  }
  std::vector<std::string> names;
  try {
    names = readExtensionNames();
  } catch (...) {
    // Out of memory: still take the window down, or its class and context would outlive the call.
    dummyGLWindow.destroy();
    throw;
  }
  dummyGLWindow.destroy();
  return names;
}

bool hasExtension(const char* name) {
  // std::less<> looks a name up without copying it into a string.
  static std::set<std::string, std::less<>> extensionSet;
  if (extensionSet.empty()) {
    for (std::string& extension : queryExtensionNames()) {
      extensionSet.insert(std::move(extension));
    }
  }
  // Its length taken once: as a plain pointer, every comparison of the search would take it again.
  return extensionSet.find(std::string_view(name)) != extensionSet.end();
}

}  // namespace velmora
