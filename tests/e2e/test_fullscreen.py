"""Full screen by Alt+Enter: the demo covers the whole screen and comes back to the same place and
size, with either Alt key; it toggles once per press of Enter while Alt stays held."""

import time

import harness
from harness import CLEAR_COLOUR, xdotool


def start(session, program_path, display):
    """Starts the demo; its title, its windowed place and the full screen's place."""
    demo = session.start(program_path)
    window = demo.wait_window(".* Framework Demo")
    screen_w, screen_h = display
    return demo, harness.window_name(window), harness.geometry(window), (0, 0, screen_w, screen_h)


def test_fullscreen(session, display, program_path):
    """Alt+Enter makes the demo cover the whole screen; a second Alt+Enter brings it back to the
    same place and size. The right Alt key serves as the left one does, and Escape ends it from
    full screen too."""
    demo, title, windowed, full = start(session, program_path, display)
    screen_w, screen_h = display
    for alt in ("Alt_L", "Alt_R"):
        demo.hold_key(alt, "Return")
        demo.expect_geometry(title, full)
        # Frames drawn at the new size.
        demo.wait_frames(3)
        shot = session.screenshot(alt)
        for x, y in ((0, 0), (screen_w - 1, 0), (0, screen_h - 1), (screen_w - 1, screen_h - 1)):
            shot.expect(x, y, CLEAR_COLOUR)
        demo.hold_key(alt, "Return")
        demo.expect_geometry(title, windowed, framed=True)

    demo.hold_key("Alt_L", "Return")
    demo.expect_geometry(title, full)
    demo.escape_and_expect_exit_zero()
    print(f"PASS: {windowed} -> {full} -> {windowed} with either Alt key; Escape from full screen "
          f"gave 0")


def test_alt_held(session, display, program_path):
    """Full screen toggles once per press of Enter while Alt stays held, not on every step both
    keys are down; Enter without Alt, and Alt pressed while Enter is already held, toggle
    nothing."""
    demo, title, windowed, full = start(session, program_path, display)

    def settle():
        # Enough steps for a wrong toggle to have happened, and frames for it to have shown.
        time.sleep(0.5)
        demo.wait_frames(3)

    demo.hold_key("Return")
    settle()
    demo.expect_geometry(title, windowed, framed=True)

    xdotool("keydown", "Return")
    demo.steps_see_keys()
    xdotool("keydown", "Alt_L")
    demo.steps_see_keys()
    xdotool("keyup", "Alt_L", "keyup", "Return")
    settle()
    demo.expect_geometry(title, windowed, framed=True)

    # Alt stays down across both presses of Enter; each press is held for many steps.
    xdotool("keydown", "Alt_L")
    demo.steps_see_keys()
    for expected, framed in ((full, False), (windowed, True)):
        xdotool("keydown", "Return")
        demo.steps_see_keys()
        demo.steps_see_keys()
        xdotool("keyup", "Return")
        settle()
        demo.expect_geometry(title, expected, framed=framed)
    xdotool("keyup", "Alt_L")

    demo.escape_and_expect_exit_zero()
    print("PASS: one toggle per press of Enter with Alt held; none without Alt or with Alt after "
          "Enter")
