/*
 * Swaps each row of the table that sys() returns for a wrapper that counts the call, may refuse
 * it, and records what it acquired or gave back. The constructor saves the table and installs the
 * wrappers; the destructor puts the table back. In between, a call runs through invoke: describe
 * picks out the arguments, beginCall numbers the call, failsNow decides on a refusal, the real
 * function runs or is skipped, keepBooks updates the trace, and endCall stores the result.
 * Wrappers find their trace through one global pointer, so only one trace may be installed at a
 * time. A thread hook reports destroyed windows, and unreleased and orderViolations turn the books
 * into text.
 */
#include "support/PlatformCallTrace.h"

#include <cstring>
#include <iterator>
#include <tuple>
#include <type_traits>

#include "input/XInputEntryPoints.h"
#include "wgl/ProcAddress.h"

namespace velmora {

namespace {

// The wrappers are static functions with no object of their own, so this is their only way to the
// trace. Neither it nor the counts and books behind it are locked: traced calls must not run on
// two threads at once.
PlatformCallTrace* active = nullptr;

// Built from the same two macro lists in the same order as the Call enumerators, so an
// enumerator's number is its index here.
const char* const kCallNames[] = {
#define VELMORA_CALL_NAME(name) #name,
    VELMORA_PLATFORM_CALLS(VELMORA_CALL_NAME) VELMORA_TRACED_ENTRY_POINTS(VELMORA_CALL_NAME)
#undef VELMORA_CALL_NAME
};
// Expanding only one of the lists, or adding an enumerator by hand, would shift or shorten the
// names; a wrong count stops the build.
static_assert(sizeof kCallNames / sizeof kCallNames[0] == kCallCount, "one name per call");

// Calls whose result is a value, not a status, and calls without a result.
const char* const kCallsThatCannotFail[] = {"DefWindowProcA",
                                            "DispatchMessageA",
                                            "TranslateMessage",
                                            "PostQuitMessage",
                                            "ShowCursor",
                                            "GetWindowLongA",
                                            "SetWindowLongA",
                                            "GetWindowLongPtrA",
                                            "SetWindowLongPtrA",
                                            "ShowWindow",
                                            "glViewport",
                                            "glClearColor",
                                            "glClear",
                                            "GdiplusShutdown",
                                            "_wassert",
                                            "IsIconic",
                                            "GetTickCount",
                                            "GlobalFree",
                                            "GlobalUnlock",
                                            "glEnable",
                                            "DispatchMessageW",
                                            "SetCursor",
                                            "IsZoomed",
                                            "SendMessageA",
                                            "GetCursor",
                                            "WindowFromPoint",
                                            "DragAcceptFiles",
                                            "DragQueryPoint",
                                            "DragFinish",
                                            "FlashWindowEx",
                                            "SetFocus",
                                            "Sleep",
                                            "GetCurrentThreadId",
                                            "OutputDebugStringA"};

// Compares names rather than enumerators, so a listed name that is not a row of this build's table
// still compiles and simply never matches. A misspelt entry is just as silent.
bool nameIn(Call call, const char* const* names, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (std::strcmp(callName(call), names[i]) == 0) {
      return true;
    }
  }
  return false;
}

// The error a refusing platform leaves for GetLastError.
DWORD lastErrorFor(Call call) {
  // Code under test may branch on GetLastError, so each group gets an error that suits the refused
  // call. A call without a case of its own takes the default.
  switch (call) {
    case Call::UnregisterClassA:
      return ERROR_CLASS_HAS_WINDOWS;
    case Call::ChoosePixelFormat:
    case Call::SetPixelFormat:
    case Call::wglChoosePixelFormatARB:
      return ERROR_INVALID_PIXEL_FORMAT;
    case Call::wglMakeCurrent:
    case Call::wglDeleteContext:
    case Call::wglGetCurrentContext:
    case Call::wglGetCurrentDC:
    case Call::GetRawInputData:
      return ERROR_INVALID_HANDLE;
    case Call::wglGetProcAddress:
    case Call::GetProcAddress:
      return ERROR_PROC_NOT_FOUND;
    case Call::GetModuleHandleA:
    case Call::LoadLibraryA:
      return ERROR_MOD_NOT_FOUND;
    case Call::OpenClipboard:
    case Call::EmptyClipboard:
    case Call::SetClipboardData:
      return ERROR_ACCESS_DENIED;
    case Call::XInputGetState:
    case Call::XInputSetState:
      return ERROR_DEVICE_NOT_CONNECTED;
    case Call::MultiByteToWideChar:
      return ERROR_NO_UNICODE_TRANSLATION;
    case Call::UpdateWindow:
    case Call::MoveWindow:
    case Call::SetWindowPos:
    case Call::GetWindowRect:
    case Call::GetClientRect:
    case Call::SetWindowTextA:
    case Call::PostMessageA:
    case Call::ReleaseDC:
      return ERROR_INVALID_WINDOW_HANDLE;
    default:
      return ERROR_NOT_ENOUGH_MEMORY;
  }
}

// Picks the value by return type first and by call second, since for a few integer calls zero does
// not mean failure. A void call never gets here: invoke returns before asking for a value.
template <typename R>
R failureValue(Call call) {
  if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else if constexpr (std::is_enum_v<R>) {
    return static_cast<R>(1);  // GDI+ GenericError
  } else {
    // GetMessageA answers 0 for WM_QUIT, so a zero here would look like an orderly end of the
    // message loop; its error value is -1. GetRawInputData also reports errors as -1, converted to
    // its unsigned type.
    if (call == Call::GetMessageA || call == Call::GetRawInputData) {
      return static_cast<R>(-1);
    }
    // The wait's 0 is WAIT_OBJECT_0, a message that arrived.
    if (call == Call::MsgWaitForMultipleObjectsEx) {
      return static_cast<R>(WAIT_FAILED);
    }
    // XInput answers with an error code; a pad that does not answer is reported as absent.
    if (call == Call::XInputGetState || call == Call::XInputSetState) {
      return static_cast<R>(ERROR_DEVICE_NOT_CONNECTED);
    }
    // Zero is FALSE for a BOOL, and no bytes, no format or no atom for calls that return a count
    // or an identifier.
    return R{};
  }
}

// Brings handles, function pointers, enums and numbers to one type, so that TracedCall can hold
// any result.
template <typename R>
std::intptr_t asInteger(R value) {
  if constexpr (std::is_pointer_v<R>) {
    return reinterpret_cast<std::intptr_t>(value);
  } else {
    return static_cast<std::intptr_t>(value);
  }
}

// The value of one attribute in a zero-terminated name/value list, or 0.
std::intptr_t attribute(const int* list, int name) {
  // Names sit at even positions and values at odd ones, hence the step of two. Only a zero in a
  // name's place ends the list; a value of zero does not. A null list counts as empty.
  for (; list != nullptr && list[0] != 0; list += 2) {
    if (list[0] == name) {
      return list[1];
    }
  }
  return 0;
}

// Left undefined on purpose of matching: a row whose type fits none of the specializations below
// fails to compile instead of going untraced.
template <Call C, typename F>
struct Wrapper;

// Declared ahead because the wrappers call it, while its definition needs the lookup helpers,
// which need the wrappers.
template <Call C, typename R, typename Next, typename... A>
R invoke(Next next, A... args);

template <Call C, typename R, typename... A>
struct Wrapper<C, R(WINAPI*)(A...)> {
  using Function = R(WINAPI*)(A...);
  // One slot for each pair of call and function type, shared by the whole program. It keeps its
  // value after the trace ends, so a wrapper pointer that code has stored still reaches the real
  // function.
  static inline Function next = nullptr;
  static R WINAPI call(A... args) { return invoke<C, R>(next, args...); }
};

#if defined(__i386__) || defined(_M_IX86)
// Only a 32-bit build tells the two conventions apart; elsewhere the first form covers both.
template <Call C, typename R, typename... A>
struct Wrapper<C, R(__cdecl*)(A...)> {
  using Function = R(__cdecl*)(A...);
  static inline Function next = nullptr;
  static R __cdecl call(A... args) { return invoke<C, R>(next, args...); }
};
#endif

// The framework's own declarations of the entry points' types.
using CreateContextAttribsFunction = PFNWGLCREATECONTEXTATTRIBSARBPROC;
using ChoosePixelFormatFunction = PFNWGLCHOOSEPIXELFORMATARBPROC;
using SwapIntervalFunction = PFNWGLSWAPINTERVALEXTPROC;
using ExtensionsStringFunction = PFNWGLGETEXTENSIONSSTRINGARBPROC;
using PixelFormatAttribsFunction = PFNWGLGETPIXELFORMATATTRIBIVARBPROC;

// The name GetProcAddress was asked for; an ordinal (a pointer value below 0x10000) by number.
std::string lookedUpName(LPCSTR name) {
  // The test must come before the text is read, since an ordinal is no valid address. An ordinal
  // of 100 becomes "#100".
  if (reinterpret_cast<std::uintptr_t>(name) < 0x10000) {
    return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  }
  return name;
}

// Stores the real address before handing out the wrapper. Each entry point has a single slot, so a
// second lookup redirects pointers handed out earlier to the newest address. The casts by way of
// void (*)() change only the type, not the address.
template <Call C, typename Function>
PROC wrapEntryPoint(PROC address) {
  Wrapper<C, Function>::next = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
  return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(&Wrapper<C, Function>::call));
}

// Hands out a traced stand-in for the entry points the framework looks up.
PROC wrapLookedUp(const std::string& name, PROC address) {
  // Matches whole names. The address is not null, because invoke wraps only successful lookups.
  if (name == "wglCreateContextAttribsARB") {
    return wrapEntryPoint<Call::wglCreateContextAttribsARB, CreateContextAttribsFunction>(address);
  }
  if (name == "wglChoosePixelFormatARB") {
    return wrapEntryPoint<Call::wglChoosePixelFormatARB, ChoosePixelFormatFunction>(address);
  }
  if (name == "wglSwapIntervalEXT") {
    return wrapEntryPoint<Call::wglSwapIntervalEXT, SwapIntervalFunction>(address);
  }
  if (name == "wglGetExtensionsStringARB") {
    return wrapEntryPoint<Call::wglGetExtensionsStringARB, ExtensionsStringFunction>(address);
  }
  if (name == "wglGetPixelFormatAttribivARB") {
    return wrapEntryPoint<Call::wglGetPixelFormatAttribivARB, PixelFormatAttribsFunction>(address);
  }
  // A name without a wrapper gets its real address back, so its lookup is traced but calls through
  // it are not.
  return address;
}

// Hands out a traced stand-in for the XInput entry points the game pads look up.
FARPROC wrapLibraryEntryPoint(const std::string& name, FARPROC address) {
  if (name == kXInputGetStateName) {
    return wrapEntryPoint<Call::XInputGetState, XInputGetStateFunction>(address);
  }
  if (name == kXInputSetStateName) {
    return wrapEntryPoint<Call::XInputSetState, XInputSetStateFunction>(address);
  }
  return address;
}

// Runs before the real call, while the pointers passed in are still valid, and copies text into
// strings that the trace can keep. Calls without a branch give an empty detail.
template <Call C, typename... A>
CallDetail describe(A... args) {
  CallDetail detail;
  auto arguments = std::make_tuple(args...);
  // The choice has to be made at compile time: get<1> on the tuple of a one-argument call would
  // not compile, and only the branch for C is instantiated.
  if constexpr (C == Call::RegisterClassExA) {
    // The class name is read as text here and in the two branches below, so classes must be named
    // by string, not by atom.
    detail.name = std::get<0>(arguments)->lpszClassName;
  } else if constexpr (C == Call::UnregisterClassA) {
    detail.name = std::get<0>(arguments);
  } else if constexpr (C == Call::CreateWindowExA) {
    detail.name = std::get<1>(arguments);
  } else if constexpr (C == Call::GetDC || C == Call::ShowWindow || C == Call::UpdateWindow ||
                       C == Call::SetWindowTextA || C == Call::OpenClipboard ||
                       C == Call::SendMessageTimeoutA) {
    detail.window = std::get<0>(arguments);
  } else if constexpr (C == Call::ReleaseDC) {
    detail.window = std::get<0>(arguments);
    detail.deviceContext = std::get<1>(arguments);
  } else if constexpr (C == Call::PostMessageA) {
    detail.window = std::get<0>(arguments);
    detail.value = std::get<1>(arguments);
  } else if constexpr (C == Call::ChoosePixelFormat || C == Call::SetPixelFormat ||
                       C == Call::wglCreateContext || C == Call::SwapBuffers) {
    detail.deviceContext = std::get<0>(arguments);
  } else if constexpr (C == Call::wglMakeCurrent) {
    detail.deviceContext = std::get<0>(arguments);
    detail.context = std::get<1>(arguments);
  } else if constexpr (C == Call::wglDeleteContext) {
    detail.context = std::get<0>(arguments);
  } else if constexpr (C == Call::wglGetProcAddress) {
    detail.name = std::get<0>(arguments);
  } else if constexpr (C == Call::GetProcAddress) {
    detail.name = lookedUpName(std::get<1>(arguments));
  } else if constexpr (C == Call::LoadLibraryA) {
    detail.name = std::get<0>(arguments) != nullptr ? std::get<0>(arguments) : "";
  } else if constexpr (C == Call::MsgWaitForMultipleObjectsEx) {
    detail.value = static_cast<std::intptr_t>(std::get<4>(arguments));
  } else if constexpr (C == Call::XInputGetState || C == Call::XInputSetState ||
                       C == Call::GetClipboardData || C == Call::SetClipboardData) {
    detail.value = static_cast<std::intptr_t>(std::get<0>(arguments));
  } else if constexpr (C == Call::ShowCursor) {
    detail.value = std::get<0>(arguments);
  } else if constexpr (C == Call::glGetString) {
    detail.value = std::get<0>(arguments);
  } else if constexpr (C == Call::wglCreateContextAttribsARB) {
    detail.deviceContext = std::get<0>(arguments);
    // Packs two attributes into one number: values 4 and 5 give 4 * 10 + 5 = 45. An attribute
    // missing from the list counts as 0, so 4 alone gives 40.
    detail.value =
        attribute(std::get<2>(arguments), 0x2091) * 10 + attribute(std::get<2>(arguments), 0x2092);
  } else if constexpr (C == Call::wglChoosePixelFormatARB) {
    detail.deviceContext = std::get<0>(arguments);
    detail.value = attribute(std::get<1>(arguments), 0x2042);  // WGL_SAMPLES_ARB
  } else if constexpr (C == Call::wglGetExtensionsStringARB) {
    detail.deviceContext = std::get<0>(arguments);
  }
  return detail;
}

// Runs after the call, or after its refusal, with `failed` true only for a refusal made by the
// trace. Acquisitions are booked only when they succeeded. Most releases are booked when they
// succeeded or the trace refused them; one that the platform itself refused leaves its entry in
// place.
template <Call C, typename R, typename... A>
void keepBooks(PlatformCallTrace& trace, const CallDetail& detail, bool failed, R result,
               A... args) {
  auto arguments = std::make_tuple(args...);
  if constexpr (C == Call::RegisterClassExA) {
    if (!failed && result != 0) {
      trace.classRegistered(detail.name);
    }
  } else if constexpr (C == Call::UnregisterClassA) {
    // A refused release still counts as made: the caller gave the resource back.
    if (failed || result != FALSE) {
      trace.classUnregistered(detail.name);
    }
  } else if constexpr (C == Call::CreateWindowExA) {
    if (result != nullptr) {
      trace.windowCreated(result, detail.name);
    }
  } else if constexpr (C == Call::GetDC) {
    if (result != nullptr) {
      trace.deviceContextTaken(result, detail.window);
    }
  } else if constexpr (C == Call::ReleaseDC) {
    // ReleaseDC answers 1 when it released the device context. Any other answer from the platform
    // keeps the entry, so it later shows up as not released.
    if (failed || result == 1) {
      trace.deviceContextReleased(detail.deviceContext);
    }
  } else if constexpr (C == Call::wglCreateContext || C == Call::wglCreateContextAttribsARB) {
    // Both ways of creating a context take the device context as their first argument, so one
    // branch serves both.
    if (result != nullptr) {
      trace.contextCreated(result, std::get<0>(arguments));
    }
  } else if constexpr (C == Call::wglDeleteContext) {
    if (failed || result != FALSE) {
      trace.contextDeleted(detail.context);
    }
  } else if constexpr (C == Call::ShowCursor) {
    trace.cursorShown(std::get<0>(arguments) != FALSE);
  } else if constexpr (C == Call::ClipCursor) {
    // A refused confinement holds nothing; letting go always takes effect.
    if (std::get<0>(arguments) == nullptr) {
      trace.cursorConfined(false);
    } else if (!failed && result != FALSE) {
      trace.cursorConfined(true);
    }
  } else if constexpr (C == Call::GdiplusStartup) {
    // The token is an output of the call, which is why it is read here and not in describe. After
    // a refusal nothing has been written there.
    if (!failed && result == Gdiplus::Ok && std::get<0>(arguments) != nullptr) {
      trace.gdiplusStarted(*std::get<0>(arguments));
    }
  } else if constexpr (C == Call::RegisterRawInputDevices) {
    if (!failed && result != FALSE) {
      trace.rawInputRegistered(std::get<0>(arguments), std::get<1>(arguments));
    }
  } else if constexpr (C == Call::OpenClipboard) {
    if (!failed && result != FALSE) {
      trace.clipboardOpened();
    }
  } else if constexpr (C == Call::CloseClipboard) {
    trace.clipboardClosed();
  } else if constexpr (C == Call::GlobalAlloc) {
    if (result != nullptr) {
      trace.memoryAllocated(result);
    }
  } else if constexpr (C == Call::GlobalFree) {
    trace.memoryGivenUp(std::get<0>(arguments));
  } else if constexpr (C == Call::SetClipboardData) {
    // The clipboard takes over the block only on success. After a refusal the caller still owns it
    // and has to free it, so the entry stays.
    if (result != nullptr) {
      trace.memoryGivenUp(static_cast<HGLOBAL>(std::get<1>(arguments)));
    }
  } else if constexpr (C == Call::CreateDIBSection || C == Call::CreateBitmap) {
    if (result != nullptr) {
      trace.bitmapCreated(result);
    }
  } else if constexpr (C == Call::DeleteObject) {
    // A refused release counts as given back, as for the other handles: the code asked.
    if (failed || result != FALSE) {
      // DeleteObject also takes brushes, fonts and other objects. They were never entered as
      // bitmaps, so erasing them changes nothing.
      trace.bitmapDeleted(static_cast<HBITMAP>(std::get<0>(arguments)));
    }
  } else if constexpr (C == Call::CreateIconIndirect) {
    if (result != nullptr) {
      trace.iconCreated(result);
    }
  } else if constexpr (C == Call::DestroyIcon) {
    if (failed || result != FALSE) {
      trace.iconDestroyed(std::get<0>(arguments));
    }
  } else if constexpr (C == Call::LoadLibraryA) {
    if (result != nullptr) {
      trace.libraryLoaded(result, detail.name);
    }
  } else if constexpr (C == Call::FreeLibrary) {
    trace.libraryFreed(std::get<0>(arguments));
  }
  (void)trace;
  (void)detail;
  (void)failed;
  (void)result;
  (void)arguments;
}

// The common body of all wrappers. Everything that depends on the call is chosen at compile time,
// so a wrapper holds only the steps for its own call.
template <Call C, typename R, typename Next, typename... A>
R invoke(Next next, A... args) {
  PlatformCallTrace* trace = active;
  // Reached through a wrapper pointer kept beyond the trace's life, such as a looked-up entry
  // point: the call goes straight on, uncounted.
  if (trace == nullptr) {
    return next(args...);
  }
  const CallDetail detail = describe<C>(args...);
  int occurrence = 0;
  // The real function may call back into traced code, as when dispatching a message runs a window
  // procedure. Such nested calls add records, which can move the vector's storage, and raise the
  // counts. So this call keeps an index and its own occurrence rather than a reference or the
  // current count.
  const int index = trace->beginCall(C, detail, &occurrence);

  if constexpr (C == Call::MessageBoxA) {
    // A quit message waiting in the queue would close the box at once.
    MSG quit = {};
    // Filled in before the refusal check, so a box that is made to fail is listed too. The peek
    // below does not go through sys(), whose wrapped row would count it as a call of the code
    // under test, and PM_NOREMOVE leaves the quit message in the queue.
    TracedMessageBox box;
    box.quitPending =
        realPlatformCalls().PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    const auto arguments = std::make_tuple(args...);
    box.text = std::get<1>(arguments) != nullptr ? std::get<1>(arguments) : "";
    box.caption = std::get<2>(arguments) != nullptr ? std::get<2>(arguments) : "";
    box.type = std::get<3>(arguments);
    trace->messageBoxShown(box);
  }

  // This call returns nothing, and keepBooks runs only for calls with a result, so its book is
  // kept here.
  if constexpr (C == Call::GdiplusShutdown) {
    trace->gdiplusShutDown(std::get<0>(std::make_tuple(args...)));
  }
  // Checked before the refusal, so using a closed clipboard is noted even when the call is then
  // made to fail.
  if constexpr (C == Call::EmptyClipboard || C == Call::GetClipboardData ||
                C == Call::SetClipboardData) {
    trace->clipboardUsed(C);
  }

  // On a refusal the real function is not called at all: nothing is acquired, and a resource that
  // was to be released still exists on the platform although its book entry goes.
  if (trace->failsNow(C, occurrence)) {
    ::SetLastError(lastErrorFor(C));
    if constexpr (std::is_void_v<R>) {
      trace->endCall(index, 0);
      return;
    } else {
      const R result = failureValue<R>(C);
      keepBooks<C, R>(*trace, detail, true, result, args...);
      trace->endCall(index, asInteger(result));
      return result;
    }
  }

  if constexpr (std::is_void_v<R>) {
    next(args...);
    trace->endCall(index, 0);
  } else {
    R result = next(args...);
    keepBooks<C, R>(*trace, detail, false, result, args...);
    std::intptr_t extra = 0;
    // The count is an output argument, so it can be read only after the call has filled it in.
    if constexpr (C == Call::wglChoosePixelFormatARB) {
      const UINT* found = std::get<5>(std::make_tuple(args...));
      extra = found != nullptr ? static_cast<std::intptr_t>(*found) : 0;
    }
    // Wraps the address before endCall, so the recorded result is the pointer the caller received,
    // not the driver's own.
    if constexpr (C == Call::wglGetProcAddress) {
      if (result != nullptr) {
        result = wrapLookedUp(detail.name, result);
      }
    }
    if constexpr (C == Call::GetProcAddress) {
      if (result != nullptr) {
        result = wrapLibraryEntryPoint(detail.name, result);
      }
    }
    trace->endCall(index, asInteger(result), extra);
    return result;
  }
}

// Sees WM_NCDESTROY, the last message of every window, however it was destroyed.
LRESULT CALLBACK watchDestruction(int code, WPARAM wParam, LPARAM lParam) {
  // Hook procedures must act only on HC_ACTION and pass every call on, which the return below does
  // in all cases.
  if (code == HC_ACTION && active != nullptr) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (sent->message == WM_NCDESTROY) {
      active->windowDestroyed(sent->hwnd);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// The range check covers Call::kCount, which is a legal value of the type but has no name.
const char* callName(Call call) {
  const int index = static_cast<int>(call);
  return index >= 0 && index < kCallCount ? kCallNames[index] : "?";
}

// Searches the whole list. The Call::kCount it returns for an unknown name makes a FaultPlan that
// never fires, but must not be given to count(), whose array ends just before it.
Call callNamed(const std::string& name) {
  for (int i = 0; i < kCallCount; ++i) {
    if (name == kCallNames[i]) {
      return static_cast<Call>(i);
    }
  }
  return Call::kCount;
}

// Works by exclusion: a row added to the table can be made to fail unless its name is put on the
// list. Void calls need an entry there, as they have no value to fail with.
bool canFail(Call call) {
  return !nameIn(call, kCallsThatCannotFail,
                 sizeof kCallsThatCannotFail / sizeof kCallsThatCannotFail[0]);
}

// Where this is false for a call that can fail, a sticky plan refuses just the one chosen
// occurrence.
bool canKeepFailing(Call call) {
  // The counter and its frequency always answer from Windows XP on; a message source that never
  // yields another message could never end the frame loop.
  return canFail(call) && call != Call::PeekMessageA && call != Call::QueryPerformanceCounter &&
         call != Call::QueryPerformanceFrequency;
}

PlatformCallTrace* activeCallTrace() { return active; }

// The initializer copies the table while its rows are still unwrapped. With a second trace alive
// at the same time, a wrapper would be stored as its own next function and call itself without
// end.
PlatformCallTrace::PlatformCallTrace(FaultPlan plan, bool recordCalls)
    : plan_(plan), recordCalls_(recordCalls), saved_(sys()) {
  if (recordCalls_) {
    // Only a starting size; the vector grows beyond it when a run makes more calls.
    calls_.reserve(4096);
  }
  PlatformCalls& table = sys();
// The order inside the macro matters: the old function has to be saved as next before the row is
// overwritten, or the wrapper would find itself there.
#define VELMORA_WRAP_ROW(name)                                           \
  Wrapper<Call::name, decltype(PlatformCalls::name)>::next = table.name; \
  table.name = &Wrapper<Call::name, decltype(PlatformCalls::name)>::call;
  VELMORA_PLATFORM_CALLS(VELMORA_WRAP_ROW)
#undef VELMORA_WRAP_ROW
  active = this;
  // Limited to the thread that builds the trace, which is why no module handle is needed. Windows
  // destroyed on another thread stay marked as alive.
  destroyHook_ =
      ::SetWindowsHookExA(WH_CALLWNDPROC, &watchDestruction, nullptr, ::GetCurrentThreadId());
}

PlatformCallTrace::~PlatformCallTrace() {
  if (destroyHook_ != nullptr) {
    ::UnhookWindowsHookEx(destroyHook_);
  }
  active = nullptr;
  // Restores the table as a whole, so rows that were replaced during the trace's life are undone
  // as well.
  sys() = saved_;
}

// Copies from the recorded calls, in the order they began. Without recording the result is empty
// even after a refusal; faultFired still tells.
std::vector<TracedCall> PlatformCallTrace::failedCalls() const {
  std::vector<TracedCall> failed;
  for (const TracedCall& call : calls_) {
    if (call.failed) {
      failed.push_back(call);
    }
  }
  return failed;
}

// The count rises first, so the first call is occurrence 1, as FaultPlan expects. Without
// recording, phaseOf is not asked, and the index -1 tells endCall that there is no record to
// complete.
int PlatformCallTrace::beginCall(Call call, const CallDetail& detail, int* occurrence) {
  *occurrence = ++counts_[static_cast<int>(call)];
  if (!recordCalls_) {
    return -1;
  }
  TracedCall traced;
  traced.call = call;
  traced.occurrence = *occurrence;
  traced.detail = detail;
  traced.phase = phaseOf ? phaseOf(call, detail) : 0;
  calls_.push_back(traced);
  return static_cast<int>(calls_.size()) - 1;
}

bool PlatformCallTrace::failsNow(Call call, int occurrence) {
  if (call != plan_.call || !canFail(call)) {
    return false;
  }
  // With occurrence 2, call 1 passes and call 2 fails. Call 3 fails only when the plan is sticky
  // and the call may keep failing.
  const bool fails = occurrence == plan_.occurrence ||
                     (plan_.sticky && canKeepFailing(call) && occurrence > plan_.occurrence);
  if (fails) {
    fired_ = true;
    // The last call begun is this one.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
      if (it->call == call && it->occurrence == occurrence) {
        it->failed = true;
        break;
      }
    }
  }
  return fails;
}

void PlatformCallTrace::endCall(int index, std::intptr_t result, std::intptr_t extra) {
  if (index < 0) {
    return;
  }
  calls_[index].result = result;
  calls_[index].extra = extra;
}

void PlatformCallTrace::windowDestroyed(HWND window) {
  auto found = windows_.find(window);
  if (found != windows_.end()) {
    // The book stays, marked as dead, because firstWindowOfClass and the naming of later windows'
    // order depend on it.
    found->second.alive = false;
  }
  // A window's own device context (CS_OWNDC) goes with it; a later ReleaseDC has nothing to do.
  for (auto it = deviceContexts_.begin(); it != deviceContexts_.end();) {
    it = it->second == window ? deviceContexts_.erase(it) : std::next(it);
  }
}

void PlatformCallTrace::classRegistered(const std::string& name) { ++classes_[name]; }

// Notes violations but drops the registration all the same. A live window that holds two device
// contexts gives three entries: one for the window and one for each device context.
void PlatformCallTrace::classUnregistered(const std::string& name) {
  for (const auto& [window, book] : windows_) {
    if (book.className != name) {
      continue;
    }
    if (book.alive) {
      orderViolations_.push_back(
          {"class " + name + " unregistered while a window of it lives", window});
    }
    for (const auto& [deviceContext, owner] : deviceContexts_) {
      if (owner == window) {
        orderViolations_.push_back(
            {"class " + name + " unregistered while a window of it holds a device context",
             window});
      }
    }
  }
  auto found = classes_.find(name);
  // A name registered twice stays in the book after the first release, with a count of 1, and
  // leaves it with the second. An unknown name changes nothing.
  if (found != classes_.end() && --found->second <= 0) {
    classes_.erase(found);
  }
}

// Books of destroyed windows are compared too, so a window created after the first one of its
// class has gone is not marked as first.
void PlatformCallTrace::windowCreated(HWND window, const std::string& className) {
  bool first = true;
  for (const auto& [other, book] : windows_) {
    first = first && book.className != className;
  }
  windows_[window] = WindowBook{className, true, first};
}

void PlatformCallTrace::deviceContextTaken(HDC deviceContext, HWND window) {
  deviceContexts_[deviceContext] = window;
}

void PlatformCallTrace::deviceContextReleased(HDC deviceContext) {
  // Must run before the erase below, which drops the row that names the window. With no such row
  // the violation has a null window, and no exemption can excuse it.
  for (const auto& [context, owner] : contexts_) {
    if (owner == deviceContext) {
      orderViolations_.push_back({"device context released while a context on it lives",
                                  deviceContexts_.count(deviceContext) != 0
                                      ? deviceContexts_.at(deviceContext)
                                      : nullptr});
    }
  }
  deviceContexts_.erase(deviceContext);
}

void PlatformCallTrace::contextCreated(HGLRC context, HDC deviceContext) {
  contexts_[context] = deviceContext;
}

void PlatformCallTrace::contextDeleted(HGLRC context) { contexts_.erase(context); }

void PlatformCallTrace::gdiplusStarted(ULONG_PTR token) { gdiplusTokens_.push_back(token); }

void PlatformCallTrace::gdiplusShutDown(ULONG_PTR token) {
  // Removes one entry for each shutdown, so every start-up needs a shutdown with its own token.
  for (auto it = gdiplusTokens_.begin(); it != gdiplusTokens_.end(); ++it) {
    if (*it == token) {
      gdiplusTokens_.erase(it);
      return;
    }
  }
  // The token of a refused start-up is still 0, and shutting that down does nothing.
  if (token != 0) {
    orderViolations_.push_back({"GDI+ shut down with a token it never handed out", nullptr});
  }
}

void PlatformCallTrace::rawInputRegistered(const RAWINPUTDEVICE* devices, UINT count) {
  ++rawInputRegistrations_;
  for (UINT i = 0; devices != nullptr && i < count; ++i) {
    // Puts both 16-bit numbers into one key: page 1 and usage 6 give 0x00010006. rawInputTarget
    // builds its key the same way, and the two must stay alike.
    const std::uint32_t usage =
        static_cast<std::uint32_t>(devices[i].usUsagePage) << 16 | devices[i].usUsage;
    // Handled before the window check, because a removal names no target window.
    if ((devices[i].dwFlags & RIDEV_REMOVE) != 0) {
      rawInputTargets_.erase(usage);
      continue;
    }
    const auto window = windows_.find(devices[i].hwndTarget);
    // A null target is allowed and means that input follows the keyboard focus, so only a window
    // that is unknown or destroyed is a violation. The target is stored in either case.
    if (devices[i].hwndTarget != nullptr && (window == windows_.end() || !window->second.alive)) {
      orderViolations_.push_back(
          {"raw input registered for a window that does not exist", devices[i].hwndTarget});
    }
    rawInputTargets_[usage] = devices[i].hwndTarget;
  }
}

void PlatformCallTrace::clipboardOpened() {
  // A second opening is noted but not counted: a single close ends both.
  if (clipboardOpen_) {
    orderViolations_.push_back({"clipboard opened while it was open", nullptr});
  }
  clipboardOpen_ = true;
}

void PlatformCallTrace::clipboardUsed(Call call) {
  if (!clipboardOpen_) {
    orderViolations_.push_back(
        {std::string(callName(call)) + " while the clipboard was not open", nullptr});
  }
}

// Serves both GlobalFree and a successful SetClipboardData. Freeing a block after the clipboard
// took it therefore finds no entry and is noted as a violation.
void PlatformCallTrace::memoryGivenUp(HGLOBAL block) {
  for (auto it = memoryBlocks_.begin(); it != memoryBlocks_.end(); ++it) {
    if (*it == block) {
      memoryBlocks_.erase(it);
      return;
    }
  }
  orderViolations_.push_back({"a memory block given up that was never allocated", nullptr});
}

// The names come in the order of the module handles, not in the order of loading.
std::vector<std::string> PlatformCallTrace::loadedLibraries() const {
  std::vector<std::string> names;
  for (const auto& [module, name] : libraries_) {
    names.push_back(name);
  }
  return names;
}

HWND PlatformCallTrace::rawInputTarget(USHORT usagePage, USHORT usage) const {
  const auto found = rawInputTargets_.find(static_cast<std::uint32_t>(usagePage) << 16 | usage);
  // Null means either that the usage is not registered or that it was registered without a target
  // window.
  return found != rawInputTargets_.end() ? found->second : nullptr;
}

std::vector<std::string> PlatformCallTrace::books() {
  return {"classes",   "windows",       "device contexts",   "contexts",
          "cursor",    "GDI+",          "raw input",         "message boxes",
          "clipboard", "memory blocks", "cursor confinement"};
}

// The window may already be destroyed; its handle is still returned.
HWND PlatformCallTrace::firstWindowOfClass(const std::string& className) const {
  for (const auto& [window, book] : windows_) {
    if (book.className == className && book.firstOfClass) {
      return window;
    }
  }
  return nullptr;
}

// A class registered once, one live and one destroyed window, a device context and a context give
// 1 + 1 + 1 + 1 = 4. The other books are not part of the sum.
int PlatformCallTrace::heldCount() const {
  int held = static_cast<int>(deviceContexts_.size() + contexts_.size());
  for (const auto& [name, registrations] : classes_) {
    held += registrations;
  }
  for (const auto& [window, book] : windows_) {
    held += book.alive ? 1 : 0;
  }
  return held;
}

std::vector<std::string> PlatformCallTrace::unreleased(const std::vector<HWND>& exempt) const {
  auto isExempt = [&exempt](HWND window) {
    for (HWND candidate : exempt) {
      if (candidate == window) {
        return true;
      }
    }
    return false;
  };
  std::vector<std::string> held;
  for (const auto& [name, registrations] : classes_) {
    bool exemptClass = false;
    for (const auto& [window, book] : windows_) {
      // A class is excused only while an exempt window of it is alive. Once that window is gone, a
      // registration still held is reported.
      exemptClass = exemptClass || (book.className == name && book.alive && isExempt(window));
    }
    if (!exemptClass) {
      held.push_back("class " + name + " still registered");
    }
  }
  for (const auto& [window, book] : windows_) {
    if (book.alive && !isExempt(window)) {
      held.push_back("window of class " + book.className + " still exists");
    }
  }
  for (const auto& [deviceContext, window] : deviceContexts_) {
    // Device contexts are reported even for exempt windows. One taken for the whole screen has no
    // window in the books and is shown with class "?".
    held.push_back("device context of a window of class " +
                   (windows_.count(window) ? windows_.at(window).className : std::string("?")) +
                   " not released");
  }
  if (!contexts_.empty()) {
    held.push_back(std::to_string(contexts_.size()) + " context(s) not deleted");
  }
  if (!gdiplusTokens_.empty()) {
    held.push_back("GDI+ not shut down");
  }
  if (clipboardOpen_) {
    held.push_back("clipboard left open");
  }
  if (!bitmaps_.empty()) {
    held.push_back(std::to_string(bitmaps_.size()) + " bitmap(s) not deleted");
  }
  if (!icons_.empty()) {
    held.push_back(std::to_string(icons_.size()) + " icon(s) or cursor(s) not destroyed");
  }
  if (!memoryBlocks_.empty()) {
    held.push_back(std::to_string(memoryBlocks_.size()) + " memory block(s) not freed");
  }
  // Two hides and one show leave -1, which is reported; a balance of 0 or above is not.
  if (cursorBalance_ < 0) {
    held.push_back("cursor left hidden (display count " + std::to_string(cursorBalance_) + ")");
  }
  if (cursorConfined_) {
    held.push_back("cursor left confined");
  }
  return held;
}

std::vector<std::string> PlatformCallTrace::orderViolations(const std::vector<HWND>& exempt) const {
  std::vector<std::string> found;
  for (const Violation& violation : orderViolations_) {
    bool excused = false;
    for (HWND window : exempt) {
      // The null test keeps violations that concern no window from being excused by a null handle
      // in `exempt`.
      excused = excused || (violation.window != nullptr && violation.window == window);
    }
    if (!excused) {
      found.push_back(violation.text);
    }
  }
  return found;
}

}  // namespace velmora
