// Which OpenGL and WGL extensions the driver offers, asked on a hidden query window's legacy
// context, so the answers are there before the application has a context of its own.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// Every name that the GL and the WGL extension strings report, sorted in ascending byte order; a
// name that both report stands twice. Empty when no query window could be made. Makes and destroys
// a query window on every call and leaves the caller's current context (or none) as it found it.
std::vector<std::string> queryExtensionNames();

// True when the driver reports exactly this name (case-sensitive, whole names only). The first call
// that gets any names keeps them for the process; until then every call queries again.
bool hasExtension(const char* name);

}  // namespace velmora
