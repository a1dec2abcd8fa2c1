# The test programs' sources, by kind, relative to this folder. A new test is one line here:
# tests/CMakeLists.txt makes each listed test its own program and ctest entry, and
# tests/native/CMakeLists.txt builds the decision tests natively too, where a Windows header in one
# is a compile error that names the file.

# Tests of the decisions: plain code, no Windows header; run in the Windows builds and natively.
set(VELMORA_DECISION_TESTS
    decisions/clipboard_logic_test.cpp
    decisions/context_version_logic_test.cpp
    decisions/cursor_mode_logic_test.cpp
    decisions/demo_logic_test.cpp
    decisions/extension_list_test.cpp
    decisions/extension_string_stress_test.cpp
    decisions/frame_loop_logic_test.cpp
    decisions/frame_timer_test.cpp
    decisions/full_screen_logic_test.cpp
    decisions/gamepad_logic_test.cpp
    decisions/gl_proc_address_logic_test.cpp
    decisions/input_events_test.cpp
    decisions/key_position_logic_test.cpp
    decisions/keyboard_test.cpp
    decisions/main_window_logic_test.cpp
    decisions/motion_filter_test.cpp
    decisions/mouse_queries_test.cpp
    decisions/mouse_state_test.cpp
    decisions/multisample_logic_test.cpp
    decisions/pixel_format_logic_test.cpp
    decisions/window_control_logic_test.cpp)

# Tests that run the framework under Windows (Wine here): windows, messages, contexts, faults
# through the table of platform calls.
set(VELMORA_WINDOWS_TESTS
    activation_test.cpp
    application_members_test.cpp
    application_run_test.cpp
    choose_pixel_format_entry_test.cpp
    clipboard_test.cpp
    compatibility_context_test.cpp
    context_creation_test.cpp
    context_missing_extension_test.cpp
    create_context_entry_test.cpp
    cursor_mode_test.cpp
    demo_test.cpp
    dummy_gl_window_fault_test.cpp
    dummy_gl_window_test.cpp
    event_hooks_test.cpp
    extension_registry_test.cpp
    fault_sweep_test.cpp
    frame_loop_pace_test.cpp
    frame_loop_test.cpp
    frame_timer_counter_test.cpp
    frame_timer_refused_frequency_test.cpp
    framebuffer_request_test.cpp
    framework_message_test.cpp
    full_screen_test.cpp
    gamepad_exit_test.cpp
    gamepad_input_test.cpp
    gamepad_real_library_test.cpp
    gl_proc_address_test.cpp
    has_extension_retry_test.cpp
    has_extension_test.cpp
    high_address_application_test.cpp
    input_allocation_test.cpp
    keyboard_input_test.cpp
    main_window_test.cpp
    main_window_windows_values_test.cpp
    message_fuzz_test.cpp
    minimum_gl_version_test.cpp
    mouse_exit_test.cpp
    mouse_input_test.cpp
    mouse_settings_test.cpp
    multisample_scripted_driver_test.cpp
    multisample_selection_test.cpp
    platform_calls_test.cpp
    resizable_window_test.cpp
    swap_interval_member_test.cpp
    swap_interval_missing_test.cpp
    swap_interval_refused_test.cpp
    swap_interval_test.cpp
    wait_mode_test.cpp
    window_control_test.cpp
    window_proc_exception_test.cpp)

# What the Windows tests share: the test entry, the test application, recorders and scripts.
set(VELMORA_TEST_SUPPORT_SOURCES
    support/AllocationCounter.cpp
    support/AllocationCounter.h
    support/AssertionRecorder.cpp
    support/AssertionRecorder.h
    support/AttribPairs.h
    support/DriverOffer.cpp
    support/DriverOffer.h
    support/MessageBoxRecorder.cpp
    support/MessageBoxRecorder.h
    support/MessagePump.cpp
    support/MessagePump.h
    support/MessageSender.cpp
    support/MessageSender.h
    support/MultisampleModes.h
    support/OtherWindow.cpp
    support/OtherWindow.h
    support/PlatformCallTrace.cpp
    support/PlatformCallTrace.h
    support/PlatformLedger.cpp
    support/PlatformLedger.h
    support/ProcAddressProbe.cpp
    support/ProcAddressProbe.h
    support/ScriptedForeground.cpp
    support/ScriptedForeground.h
    support/ScriptedGamepads.cpp
    support/ScriptedGamepads.h
    support/TestApplication.cpp
    support/TestApplication.h
    support/TestGLWindow.cpp
    support/TestGLWindow.h
    support/TestMain.cpp
    support/WindowSteps.cpp
    support/WindowSteps.h)
