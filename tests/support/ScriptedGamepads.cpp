/*
 * Swaps four entries of the platform call table for functions that find the live object through
 * one file-level pointer. Requests for other libraries or modules go on to the real calls, so code
 * under test loads, looks up and polls pads by its ordinary path. The constructor sets the pointer
 * and the destructor clears it.
 */
#include "support/ScriptedGamepads.h"

#include <cstring>

#include "input/XInputEntryPoints.h"
#include "wgl/ProcAddress.h"

namespace velmora {

namespace {

ScriptedGamepads* scripted = nullptr;

// An address no real module has: the stand-in is never touched as memory.
unsigned char standInImage;

bool isXInputName(LPCSTR name) {
  return name != nullptr &&
         (std::strcmp(name, "xinput1_4.dll") == 0 || std::strcmp(name, "xinput9_1_0.dll") == 0);
}

HMODULE WINAPI scriptedLoadLibrary(LPCSTR name) {
  if (!isXInputName(name)) {
    return realPlatformCalls().LoadLibraryA(name);
  }
  // Recorded before the refusal check, so a missing library still shows up among the requests.
  scripted->loadRequests.push_back(name);
  for (const std::string& missing : scripted->missingLibraries) {
    if (missing == name) {
      ::SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  }
  return ScriptedGamepads::module();
}

BOOL WINAPI scriptedFreeLibrary(HMODULE module) {
  if (module != ScriptedGamepads::module()) {
    return realPlatformCalls().FreeLibrary(module);
  }
  scripted->freed.push_back(module);
  return TRUE;
}

// A pad object may keep the entry points beyond the script (the process's own does): with the
// script gone, every pad is absent.
DWORD WINAPI scriptedGetState(DWORD pad, XINPUT_STATE* state) {
  if (scripted == nullptr) {
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  if (pad >= XUSER_MAX_COUNT || state == nullptr) {
    return ERROR_BAD_ARGUMENTS;
  }
  ScriptedPad& scriptedPad = scripted->pads[pad];
  // Counted before the connection check, so polls of an absent pad count too.
  ++scriptedPad.asked;
  if (!scriptedPad.connected) {
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  // The count doubles as packet number, so each successful read looks new: after two polls while
  // disconnected, the first successful one reports 3.
  state->dwPacketNumber = static_cast<DWORD>(scriptedPad.asked);
  state->Gamepad = scriptedPad.gamepad;
  return ERROR_SUCCESS;
}

DWORD WINAPI scriptedSetState(DWORD pad, XINPUT_VIBRATION* vibration) {
  if (scripted == nullptr) {
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  if (pad >= XUSER_MAX_COUNT || vibration == nullptr) {
    return ERROR_BAD_ARGUMENTS;
  }
  ScriptedPad& scriptedPad = scripted->pads[pad];
  ++scriptedPad.vibrations;
  if (!scriptedPad.connected) {
    return ERROR_DEVICE_NOT_CONNECTED;
  }
  scriptedPad.vibration = *vibration;
  return ERROR_SUCCESS;
}

FARPROC WINAPI scriptedGetProcAddress(HMODULE module, LPCSTR name) {
  if (module != ScriptedGamepads::module()) {
    return realPlatformCalls().GetProcAddress(module, name);
  }
  // GetProcAddress also accepts an ordinal in place of a name. A value such as 100 is no string
  // address, so it must not reach strcmp; it ends as not found.
  if (reinterpret_cast<std::uintptr_t>(name) >= 0x10000) {
    if (std::strcmp(name, kXInputGetStateName) == 0 && scripted->offersGetState) {
      return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&scriptedGetState));
    }
    if (std::strcmp(name, kXInputSetStateName) == 0 && scripted->offersSetState) {
      return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&scriptedSetState));
    }
  }
  ::SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

DWORD WINAPI scriptedTickCount() { return scripted->now; }

}  // namespace

HMODULE ScriptedGamepads::module() { return reinterpret_cast<HMODULE>(&standInImage); }

ScriptedGamepads::ScriptedGamepads()
    : load_(sys().LoadLibraryA, &scriptedLoadLibrary),
      free_(sys().FreeLibrary, &scriptedFreeLibrary),
      lookUp_(sys().GetProcAddress, &scriptedGetProcAddress),
      tick_(sys().GetTickCount, &scriptedTickCount) {
  scripted = this;
}

// Members are destroyed after this body, so the pointer is already null while the overrides are
// being removed.
ScriptedGamepads::~ScriptedGamepads() { scripted = nullptr; }

}  // namespace velmora
