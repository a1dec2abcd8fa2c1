"""The event logger driven from outside: a key with its scan code and modifiers, typed text, the
pointer entering, moving and clicking, the wheel, a move and a size from a second process,
maximise, minimise and restore by system command, and a close request; each as the line the logger
prints, with its fields. The window opens at the logger's own 640 x 480, centred."""

import harness
from harness import xdotool


def test_events(session, display, program_path, sender_path):
    def send(*arguments):
        session.sender(sender_path, "class:GL3ApplicationWindowClass", *arguments)

    # Outside the window, so that its entry is one of the test's.
    logger = session.start(program_path, pointer_at=(5, 5))

    def wait_after(pattern, mark):
        logger.wait_line(pattern, after=mark)

    logger.wait_window("Event logger")
    screen_w, screen_h = display
    left, top = (screen_w - 640) // 2, (screen_h - 480) // 2
    wait_after(f"^ready 640x480 at {left},{top} scale 1.00$", 0)
    wait_after("^focus 1$", 0)

    # A key: its virtual key, scan code and the Shift held with it; the character it types.
    mark = len(logger.lines())
    xdotool("keydown", "Shift_L", "key", "a", "keyup", "Shift_L")
    wait_after(r"^key vk=0x41 scan=0x001E down mods=shift\+", mark)
    wait_after(r"^text U\+0041$", mark)
    wait_after("^key vk=0x41 scan=0x001E up ", mark)

    # The pointer comes in, moves, clicks and turns the wheel.
    mark = len(logger.lines())
    xdotool("mousemove", str(left + 100), str(top + 50))
    wait_after("^enter$", mark)
    wait_after("^pointer 100,50$", mark)
    xdotool("click", "1")
    wait_after("^button left down at 100,50$", mark)
    wait_after("^button left up at 100,50$", mark)
    xdotool("click", "4")
    wait_after("^scroll 0.00 1.00$", mark)
    xdotool("mousemove", "5", "5")
    wait_after("^leave$", mark)

    # Moved and sized by another program: the client's new corner and size.
    _, _, outer_w, outer_h = harness.geometry(logger.wait_window("Event logger"))
    mark = len(logger.lines())
    send("place", "100", "80", str(outer_w + 160), str(outer_h + 120))
    wait_after("^resize 800x600 scale 1.00$", mark)
    wait_after("^move [0-9]+,[0-9]+$", mark)

    # Maximise, minimise, restore (to maximised), restore.
    mark = len(logger.lines())
    for command, line in (("0xF030", "^maximize 1$"), ("0xF020", "^minimize 1$"),
                          ("0xF120", "^minimize 0$"), ("0xF120", "^maximize 0$")):
        send("message", "0x0112", command, "0")
        wait_after(line, mark)

    # Another program asks it to close: the request is printed and the logger ends with 0.
    mark = len(logger.lines())
    send("post", "0x0010", "0", "0")
    wait_after("^close request$", mark)
    logger.expect_exit(0, "after the close request")
    print(f"PASS: the logger printed {len(logger.lines())} lines of events with their fields")
