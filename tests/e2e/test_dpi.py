"""The DPI-aware programs at a system DPI (the prefix's LogPixels): the triangle example, aware
through velmora::dpi_awareness, and the demo, through its own manifest. Each client area is half
the screen in real pixels and centred, shows the clear colour, and the example's title shows
contentScale() as LogPixels / 96."""

import pytest

import harness
from harness import fail


@pytest.mark.parametrize("log_pixels", [96, 144, 192])
def test_dpi(session, program_path, demo_path, log_pixels):
    percent = log_pixels * 100 // 96
    harness.OwnDesktop(session, log_pixels=log_pixels)
    screen_w, screen_h = harness.screen_size()
    client_w, client_h = screen_w // 2, screen_h // 2
    left, top = (screen_w - client_w) // 2, (screen_h - client_h) // 2

    def expect_centred_half_screen(program, window):
        # An unmanaged outer window: as wide a frame left and right as below.
        x, y, w, h = harness.geometry(window)
        border = (w - client_w) // 2
        if x + border != left or y + h - border - client_h != top:
            fail(f"window at ({x}, {y}) size {w}x{h} does not frame a {client_w}x{client_h} "
                 f"client at ({left}, {top})")
        program.expect_cleared_client(client_w, client_h, left, top)

    for path, title in ((program_path, f"Triangle - {client_w} x {client_h} at {percent}% - .*"),
                        (demo_path, ".* Framework Demo")):
        program = session.start(path)
        expect_centred_half_screen(program, program.wait_window(title))
        program.escape_and_expect_exit_zero()
    print(f"PASS: LogPixels {log_pixels}: the example's and the demo's {client_w}x{client_h} "
          f"clients centred, the example's scale {percent}%")
