/*
 * Counts wglGetProcAddress lookups by name and can make one name look absent. The counts and the
 * hidden name are file-level state, shared by all probes.
 */
#include "support/ProcAddressProbe.h"

#include <map>

namespace velmora {

namespace {

std::map<std::string, int> lookupCounts;
std::string hiddenFunction;

PROC WINAPI probedGetProcAddress(LPCSTR name) {
  // A new name starts at 0, and lookups of the hidden name count too.
  ++lookupCounts[name];
  if (!hiddenFunction.empty() && hiddenFunction == name) {
    return nullptr;
  }
  return realPlatformCalls().wglGetProcAddress(name);
}

}  // namespace

ScopedProcAddressProbe::ScopedProcAddressProbe(const char* hiddenName)
    : override_(sys().wglGetProcAddress, &probedGetProcAddress) {
  lookupCounts.clear();
  hide(hiddenName);
}

ScopedProcAddressProbe::~ScopedProcAddressProbe() {
  lookupCounts.clear();
  hiddenFunction.clear();
}

int ScopedProcAddressProbe::lookups(const std::string& name) const {
  const auto found = lookupCounts.find(name);
  return found == lookupCounts.end() ? 0 : found->second;
}

void ScopedProcAddressProbe::hide(const char* name) {
  // Null becomes an empty string, which hides nothing.
  hiddenFunction = name != nullptr ? name : "";
}

}  // namespace velmora
