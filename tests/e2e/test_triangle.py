"""The triangle example as a person sees it: the triangle's colour at the centre of the client area
and the clear colour in its corners, its area the same at every angle; Space stops the turning
(held, it stays stopped), sideways mouse motion (raw input) turns it and stops when the mouse
does, Escape ends the program with exit code 0. Every picture is judged once, after the program's
steps have seen the input: no retries that a fault could pass by chance."""

import math
import time

import harness
from harness import CLEAR_COLOUR, fail, same_colour, wait_for, xdotool

# The fragment shader's (1.0, 0.6, 0.1) as it shows on screen.
TRIANGLE_COLOUR = (255, 153, 26)


def test_triangle(session, display, program_path):
    demo = session.start(program_path)
    demo.wait_window("Triangle.*")
    screen_w, screen_h = display
    client_w, client_h = screen_w // 2, screen_h // 2
    left, top = (screen_w - client_w) // 2, (screen_h - client_h) // 2
    right, bottom = left + client_w - 1, top + client_h - 1
    centre_x, centre_y = left + client_w // 2, top + client_h // 2
    client = (left, top, client_w, client_h)

    def expect_triangle_area(shot, when):
        """Fails unless the triangle covers its area within 5%: an equilateral triangle of
        circumradius 0.8 in clip space, scaled to square pixels by the shorter side of the client
        area (half of it per clip unit)."""
        pixels = shot.count(client, harness.near_colour(TRIANGLE_COLOUR))
        side = min(client_w, client_h)
        # (3 sqrt(3) / 4) r^2 clip units, each (side / 2)^2 pixels.
        expected = int(3 * math.sqrt(3) / 4 * 0.64 * (side / 2) ** 2)
        if not expected * 0.95 <= pixels <= expected * 1.05:
            fail(f"the triangle of {shot.path} covers {pixels} pixels, expected {expected} "
                 f"within 5% ({when})")

    def expect_still(when):
        """Fails unless two screenshots half a second apart show the same client area."""
        first = session.screenshot(f"still-{when}-a")
        time.sleep(0.5)
        second = session.screenshot(f"still-{when}-b")
        moved = first.differing(second, client)
        if moved != 0:
            fail(f"{moved} pixels changed in half a second {when}")
        return second

    # The first frames, on a busy machine a while after the window shows.
    shots = []

    def drawn():
        shots[:] = [session.screenshot("start")]
        return same_colour(shots[0].pixel(centre_x, centre_y), TRIANGLE_COLOUR)

    wait_for(drawn, lambda: shots[0].expect(centre_x, centre_y, TRIANGLE_COLOUR), interval=0.1)
    shot = shots[0]
    shot.expect(centre_x, centre_y, TRIANGLE_COLOUR)
    for x, y in ((left, top), (right, top), (left, bottom), (right, bottom)):
        shot.expect(x, y, CLEAR_COLOUR)
    expect_triangle_area(shot, "turning at the start")

    # Space stops the turning, once: while it is held (a program that toggled on every step it
    # sees the key down would keep turning) and after it is let go, two screenshots half a second
    # apart show the same picture.
    xdotool("mousemove", str(left + client_w // 4), str(top + client_h // 4))
    xdotool("keydown", "space")
    demo.steps_see_keys()
    expect_still("while Space is held")
    xdotool("keyup", "space")
    demo.steps_see_keys()
    still = expect_still("after Space")
    expect_triangle_area(still, "stopped")

    # Sideways motion over the window (raw input) turns it: many pixels change, and the centre
    # keeps the triangle's colour.
    for _ in range(10):
        xdotool("mousemove_relative", "--", "30", "0")
        time.sleep(0.02)
    # The steps have seen the motion and its end: the turn is done, and the picture stays.
    demo.steps_see_keys()
    turned = session.screenshot("turned")
    changed = still.differing(turned, client)
    if changed <= 1000:
        fail(f"only {changed} pixels changed after the mouse moved")
    turned.expect(centre_x, centre_y, TRIANGLE_COLOUR)
    expect_triangle_area(turned, "turned by the mouse")
    expect_still("after the mouse stopped")

    demo.escape_and_expect_exit_zero()
    print(f"PASS: triangle at the centre, clear colour in the corners; mouse motion changed "
          f"{changed} pixels")
