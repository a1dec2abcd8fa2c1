"""The gears example as a person sees it: a compatibility-profile context (its version string on
standard output), the three lit wheels in red, green and blue on black in its 600 x 600 client
area, turning; after the arrow keys still drawn; Escape ends it with exit code 0."""

from harness import fail

# Which pixels count as a wheel's, by the channel that dominates them (each 0 to 1).
WHEELS = {
    "r": lambda r, g, b: r > 0.25 and r > 2 * g and r > 2 * b,
    "g": lambda r, g, b: g > 0.25 and g > 2 * r and g > 2 * b,
    "b": lambda r, g, b: b > 0.25 and b > 1.5 * r and b > 1.5 * g,
}


def test_gears(session, display, program_path):
    demo = session.start(program_path)
    demo.wait_window("Gears")
    screen_w, screen_h = display
    left, top = (screen_w - 600) // 2, (screen_h - 600) // 2
    client = (left, top, 600, 600)

    def expect_wheels(shot, when):
        for channel, test in WHEELS.items():
            count = shot.count(client, lambda r, g, b: test(r / 255, g / 255, b / 255))
            if count <= 2000:
                fail(f"only {count} pixels of the {channel} wheel {when}")
        shot.expect(left + 2, top + 2, (0, 0, 0))

    version = demo.wait_line("^GL_VERSION")[0]
    if "Compatibility Profile" not in version:
        fail(f"not a compatibility context: {version}")

    demo.wait_frames(5)
    first = session.screenshot("first")
    expect_wheels(first, "at the start")
    demo.wait_frames(10)
    later = session.screenshot("later")
    if first.differing(later, (0, 0, first.width, first.height)) == 0:
        fail("the wheels do not turn")

    demo.hold_key("Left", "Up")
    demo.steps_see_keys()
    expect_wheels(session.screenshot("turned"), "after the arrow keys")

    demo.escape_and_expect_exit_zero()
    print("PASS: compatibility context, three wheels turning, arrow keys, Escape")
