"""Wait mode as a person meets it (tests/e2e/wait_tool.cpp): idle and active, the tool uses almost
no processor time (read from /proc over 10 s); a key is answered in the frame it wakes; a worker
thread's wakeUp ends a wait no message would have ended. Escape ends the tool with exit code 0."""

import harness
from harness import CLEAR_COLOUR, fail, same_colour, wait_for, xdotool

# The processor time the tool may use in 10 idle seconds: 2% of one core.
IDLE_SECONDS = 10
IDLE_LIMIT_PERCENT = 2
GREEN = (0, 255, 0)
RED = (255, 0, 0)


def test_wait(session, display, program_path):
    tool = session.start(program_path, waits_for_events=True)
    tool.wait_window("Wait Tool")
    screen_w, screen_h = display
    centre = (screen_w // 2, screen_h // 2)

    def expect_centre_colour(colour):
        shots = []

        def shows():
            shots[:] = [session.screenshot("centre")]
            return same_colour(shots[0].pixel(*centre), colour)

        wait_for(shows, lambda: f"the centre is {harness.colour_text(shots[0].pixel(*centre))}, "
                 f"expected {harness.colour_text(colour)}", interval=0.1)

    expect_centre_colour(CLEAR_COLOUR)

    # Idle: the pointer is away from the window and nothing is pressed. The start's frames are
    # over once a second goes by without one.
    wait_for(tool.quiet, "the idle tool still presents frames", interval=0)
    per_second = harness.ticks_per_second()
    used, idle_frames = tool.use_over(IDLE_SECONDS)
    if used * 100 >= IDLE_LIMIT_PERCENT * per_second * IDLE_SECONDS:
        fail(f"the idle tool used {used} ticks (of {per_second} a second) in {IDLE_SECONDS} s")
    idle_percent = 100 * used / per_second / IDLE_SECONDS

    # A key wakes the loop, and the frame it wakes sees it.
    frames = tool.frames()
    xdotool("keydown", "g")
    tool.wait_frames(1)
    shot = session.screenshot("key")
    xdotool("keyup", "g")
    shot.expect(*centre, GREEN)
    until_release = tool.frames() - frames

    # W starts the worker; once the key's own frames are over, only its wakeUp runs another frame.
    tool.hold_key("w")
    expect_centre_colour(RED)

    # The pointer comes to rest over the window, which asks for leave tracking: the platform's
    # tracking timer and hit tests that follow are no events, so no frame runs. The move's own
    # frames are over within a second; a tool woken by the upkeep never settles, and the count
    # below shows it.
    xdotool("mousemove", *(str(value) for value in centre))
    for _ in range(5):
        if tool.quiet():
            break
    _, resting_frames = tool.use_over(IDLE_SECONDS)
    if resting_frames != 0:
        fail(f"{resting_frames} frames ran in {IDLE_SECONDS} s with the pointer resting over the "
             f"window")

    tool.escape_and_expect_exit_zero()
    print(f"PASS: idle {IDLE_SECONDS} s: {idle_percent:.2f}% of a core, {idle_frames} frames; "
          f"pointer resting over the window {IDLE_SECONDS} s: 0 frames; G answered by the first "
          f"frame after its press ({until_release} frames until its release, key repeats "
          f"included); the worker's wakeUp drew red")
