"""Activation as the platform has it. Another program sends and then posts WM_ACTIVATE
(WA_INACTIVE) to the demo in front: its frames go on and Escape still ends it with exit code 0. Two
demos: the Escape that ends the one in front is still held when the other becomes active, which
takes it for no press and goes on until an Escape of its own."""

import subprocess

from harness import fail, xdotool

TITLE = "OpenGL 4.5 Framework Demo"


def test_activation(session, program_path, sender_path):
    demo = session.start(program_path)
    first = demo.wait_window(TITLE)
    demo.wait_frames(3)
    for how in ("message", "post"):
        session.sender(sender_path, "class:GL3ApplicationWindowClass", how, "0x0006", "0", "0",
                       launcher=False)
        # Frames after the sender has ended; none would come to a demo that believed it.
        demo.wait_frames(10)
        if not demo.alive():
            demo.fail_ended(f"after a foreign deactivation ({how})")

    # The second demo, shown in front of the first.
    second = session.start(program_path, label="second", main=False)
    second_window = second.wait_window(TITLE, exclude=(first,))
    xdotool("windowfocus", "--sync", second_window)
    # Its frames have begun: it is active.
    second.wait_total_frames(3)

    # Escape ends the demo in front; still held, the key goes with the focus to the first demo.
    xdotool("keydown", "Escape")
    status = second.wait_exit()
    if status != 0:
        fail(f"the second demo ended with exit code {status}")
    if not demo.alive():
        demo.fail_ended("on the Escape that ended the second demo")
    if subprocess.run(["xdotool", "windowfocus", "--sync", first],
                      stderr=subprocess.DEVNULL).returncode != 0:
        fail("the first demo's window was gone after the Escape that ended the second demo")
    # The first demo's steps see Escape held through its activation, and then let go.
    demo.steps_see_keys()
    demo.wait_frames(10)
    xdotool("keyup", "Escape")
    demo.steps_see_keys()
    if not demo.alive():
        demo.fail_ended("with the Escape held through its activation")

    demo.escape_and_expect_exit_zero()
    print("PASS: frames went on after a foreign deactivation sent and posted; one Escape ended "
          "one demo")
