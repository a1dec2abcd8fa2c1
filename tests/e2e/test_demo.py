"""The demo driven from outside: as it starts, on a driver capped at OpenGL 3.3, and where it
cannot start (no OpenGL 3.0 context, no display)."""

import time

import harness
from harness import CLEAR_COLOUR, fail, visible_windows, window_name

DEMO_WINDOW = ".* Framework Demo"


def half_screen_client(display):
    """The client area lib's placement gives the demo: half the screen, centred; (left, top,
    width, height)."""
    screen_w, screen_h = display
    width, height = screen_w // 2, screen_h // 2
    return (screen_w - width) // 2, (screen_h - height) // 2, width, height


def test_gl33_title(session, program_path):
    """On a driver capped at OpenGL 3.3 the demo's title names 3.3."""
    demo = session.start(program_path, env={"MESA_GL_VERSION_OVERRIDE": "3.3"})
    title = window_name(demo.wait_window(DEMO_WINDOW))
    if title != "OpenGL 3.3 Framework Demo":
        fail(f"title \"{title}\"")
    demo.escape_and_expect_exit_zero()
    print(f"PASS: \"{title}\"")


def test_windowed(session, display, program_path):
    """The demo as it starts: its title names the context's version, its client area is half the
    screen, centred, and shows the clear colour; Escape ends it with exit code 0."""
    demo = session.start(program_path)
    window = demo.wait_window(DEMO_WINDOW)
    title = window_name(window)
    if title != "OpenGL 4.5 Framework Demo":
        fail(f"title \"{title}\"")
    left, top, width, height = half_screen_client(display)
    right, bottom = left + width - 1, top + height - 1

    # The frame that Wine draws surrounds the client area, as wide on the left as on the right.
    x, y, w, h = harness.geometry(window)
    if (x >= left or y >= top or x + w - 1 <= right or y + h - 1 <= bottom or
            left - x != x + w - 1 - right):
        fail(f"window at ({x}, {y}) size {w}x{h} does not frame the client area "
             f"({left}, {top})-({right}, {bottom})")

    # A few frames after showing; then the client area, and only it, has the clear colour.
    demo.wait_frames(3)
    shot = session.screenshot()
    for px, py in ((left, top), (right, top), (left, bottom), (right, bottom),
                   (left + width // 2, top + height // 2)):
        shot.expect(px, py, CLEAR_COLOUR)
    for px, py in ((left - 1, top), (left, top - 1), (right + 1, bottom), (right, bottom + 1)):
        shot.expect(px, py, CLEAR_COLOUR, negate=True)

    demo.escape_and_expect_exit_zero()
    print(f"PASS: \"{title}\", client area {width}x{height} at ({left}, {top}), "
          f"Escape ended it with 0")


def test_no_context(session, program_path):
    """A driver that makes no OpenGL 3.0 or later context: the start-up failure is reported in a
    message box, and once it is dismissed the demo exits with code 1."""
    demo = session.start(program_path, env={"MESA_GL_VERSION_OVERRIDE": "2.1"})
    demo.wait_window(harness.FAILURE_BOX)
    if visible_windows(".*Framework Demo"):
        fail("the main window was shown although no context was made")
    # The box is modal: the demo waits on it.
    time.sleep(0.5)
    if not demo.alive():
        demo.fail_ended("while its message box was up")
    shot = session.screenshot()
    # It has the keyboard focus, as a newly shown modal box does.
    harness.xdotool("key", "Return")
    demo.expect_exit(1, "after the message box")
    print(f"PASS: message box shown (see {shot.path}), exit code 1 after dismissing it")


def test_no_display(session, program_path):
    """Started without a display, the demo cannot create its window: no message box, nothing runs,
    and it exits with code 1, so that the script or service that started it learns of the
    failure."""
    demo = session.start(program_path, unset=["DISPLAY"])
    demo.expect_exit(1, "without a display")
    print("PASS: exit code 1 without a display")
