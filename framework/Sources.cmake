# The framework's sources, by kind, relative to this folder. A new file is added to one list here:
# framework/CMakeLists.txt builds both lists into the library, and tests/native/CMakeLists.txt
# builds the decisions natively, where a Windows header in one of them is a compile error that
# names the file.

# Decisions: plain code over fixed-width integers and floats, no Windows header.
set(VELMORA_DECISION_SOURCES
    ClipboardLogic.cpp
    ClipboardLogic.h
    FrameLoopLogic.cpp
    FrameLoopLogic.h
    FrameTimerLogic.cpp
    FrameTimerLogic.h
    FullScreenLogic.cpp
    FullScreenLogic.h
    GLProcAddressLogic.cpp
    GLProcAddressLogic.h
    GLVersion.h
    MainWindowLogic.cpp
    MainWindowLogic.h
    input/CursorModeLogic.cpp
    input/CursorModeLogic.h
    input/GamepadInputLogic.cpp
    input/GamepadInputLogic.h
    input/InputEvents.h
    input/InputEventsLogic.cpp
    input/InputEventsLogic.h
    input/KeyboardInputState.cpp
    input/MouseInputState.cpp
    wgl/ContextVersionLogic.cpp
    wgl/ContextVersionLogic.h
    wgl/ExtensionListLogic.cpp
    wgl/ExtensionListLogic.h
    wgl/MultisampleLogic.cpp
    wgl/MultisampleLogic.h
    wgl/PixelFormatLogic.cpp
    wgl/PixelFormatLogic.h)

# The thin sequences of platform calls around them, the call table and the public headers.
set(VELMORA_PLATFORM_SOURCES
    Clipboard.cpp
    Clipboard.h
    ContextCreation.cpp
    DecisionConstants.cpp
    FrameLoop.cpp
    FrameTimer.cpp
    FrameTimer.h
    FullScreen.cpp
    GL3Application.cpp
    GL3Application.h
    GLDebugOutput.cpp
    GLDebugOutput.h
    GLProcAddress.cpp
    GLProcAddress.h
    MainWindow.cpp
    ScopedFlag.h
    input/GamepadInput.cpp
    input/GamepadInput.h
    input/InputReferences.cpp
    input/KeyboardInput.cpp
    input/KeyboardInput.h
    input/MouseInput.cpp
    input/MouseInput.h
    input/TextInput.cpp
    input/TextInput.h
    input/XInputEntryPoints.h
    platform/PlatformCalls.cpp
    platform/PlatformCalls.h
    platform/WindowProcException.cpp
    platform/WindowProcException.h
    wgl/DummyGLWindow.cpp
    wgl/DummyGLWindow.h
    wgl/ExtensionRegistry.cpp
    wgl/ExtensionRegistry.h
    wgl/PixelFormatSelection.h
    wgl/ProcAddress.h
    wgl/WGL_ARB_create_context.cpp
    wgl/WGL_ARB_create_context.h
    wgl/WGL_ARB_multisample.cpp
    wgl/WGL_ARB_multisample.h
    wgl/WGL_ARB_pixel_format.cpp
    wgl/WGL_ARB_pixel_format.h
    wgl/WGL_EXT_swap_control.cpp
    wgl/WGL_EXT_swap_control.h)
