"""The programs under a window manager (icewm, on a display of the test's own, with Wine's windows
managed): the resizable triangle example resized, maximised and restored by the manager, and the
demo's activation as a real switch to another program's window has it."""

import re
import subprocess

import harness
from harness import CHANGE_SECONDS, fail, wait_for, xdotool


def size_title(width, height):
    return f"Triangle - {width} x {height} at 100% - .*"


def test_wm(session, program_path):
    """The triangle example takes keys right after it starts, the manager resizes it (xdotool
    windowsize, which unmanaged Wine ignores), maximises and restores it; the title shows the size
    onResize saw last, and the cleared colour fills each new client area."""
    harness.OwnDesktop(session, manager="icewm")

    def title_size(window, strict=True):
        # The client size in the window's title; while the window changes, (0, 0) for a title
        # that shows none.
        title = harness.window_name(window)
        size = re.match(r"^Triangle - (\d+) x (\d+) ", title)
        if not size:
            if strict:
                fail(f"title \"{title}\"")
            return 0, 0
        return int(size.group(1)), int(size.group(2))

    # The managed X window holds the client area and the client edge the framework's style draws.
    # Wine 10's 64-bit programs leave the edge out of the X window once the manager has resized
    # it, a moment after the client has its new size: the X window is read once it stays the same
    # over frames, and the test's output says when the edge changed.
    edge = [None]

    def settled_geometry(program, window):
        seen = [None, harness.geometry(window)]

        def settled():
            if seen[0] == seen[1]:
                return seen[1]
            seen[0] = seen[1]
            program.wait_frames(3)
            seen[1] = harness.geometry(window)
            return None

        return wait_for(settled, lambda: f"the managed window kept changing: {seen[0]}, {seen[1]}",
                        interval=0)

    def expect_cleared_client(program, window, width, height):
        x, y, w, h = settled_geometry(program, window)
        if not (w - width >= 0 and h - height == w - width):
            fail(f"the managed window is {w}x{h} for a {width} x {height} client")
        if edge[0] is not None and edge[0] != w - width:
            print(f"note: the managed X window now has an edge of {w - width} px around the "
                  f"client, not {edge[0]}", flush=True)
        edge[0] = w - width
        program.expect_cleared_client(width, height, x + edge[0] // 2, y + edge[0] // 2)

    # Keys right after the start: Escape as soon as the window shows.
    triangle = session.start(program_path)
    triangle.wait_window(size_title(960, 540))
    triangle.escape_and_expect_exit_zero()

    triangle = session.start(program_path)
    window = triangle.wait_window(size_title(960, 540))
    expect_cleared_client(triangle, window, 960, 540)

    seen = ["960 x 540"]
    for width, height in ((800, 600), (1280, 720), (400, 300)):
        xdotool("windowsize", window, str(width + edge[0]), str(height + edge[0]))
        window = triangle.wait_window(size_title(width, height))
        expect_cleared_client(triangle, window, width, height)
        seen.append(f"{width} x {height}")

    # The manager's maximise key, then the same key again to restore.
    xdotool("windowactivate", "--sync", window, check=False)
    xdotool("key", "alt+F10")
    wait_for(lambda: all(a > b for a, b in zip(title_size(window, strict=False), (400, 300))),
             "alt+F10 did not maximise the window", interval=0.1)
    # The title follows the maximised size within a second or two: it is taken once it matches
    # the settled X window less the edge.
    found = []

    def title_matches():
        _, _, xw, xh = settled_geometry(triangle, window)
        mw, mh = title_size(window)
        found[:] = [xw, xh, mw, mh]
        return xw - mw == edge[0] and xh - mh == edge[0]

    wait_for(title_matches, lambda: "maximised, the managed window is {}x{} for a {} x {} client"
             .format(*found), interval=0.1)
    maximised = found[2:]
    expect_cleared_client(triangle, window, *maximised)
    seen.append("{} x {}".format(*maximised))
    xdotool("key", "alt+F10")
    window = triangle.wait_window(size_title(400, 300))
    expect_cleared_client(triangle, window, 400, 300)
    seen.append("400 x 300")

    triangle.escape_and_expect_exit_zero()
    print(f"PASS: Escape seen right after the start; onResize saw {', '.join(seen)}; the cleared "
          f"colour filled each client area")


DEMO_TITLE = "OpenGL 4.5 Framework Demo"
OTHER_TITLE = "velmora other window"
# What the inactive demo may use while it waits: 5% of one core over 5 s. Rendering flat out takes
# a whole core or more.
IDLE_SECONDS = 5
IDLE_LIMIT_PERCENT = 5


def test_wm_activation(session, program_path, sender_path):
    """A real switch to another program's window stops the demo's frames and leaves it next to no
    processor time; coming back resumes them. Minimised, with another window in front, and then
    shown again without activation (SW_SHOWNOACTIVATE, as a taskbar preview restores a window),
    it runs no frames either while it is not the active window."""
    harness.OwnDesktop(session, manager="icewm")

    # Another program's window, an X client of its own.
    other = subprocess.Popen(["xmessage", "-title", OTHER_TITLE, "another program"],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    session.on_cleanup(other.kill)
    wait_for(lambda: harness.visible_windows(OTHER_TITLE), "the other program's window did not show",
             harness.WINDOW_SECONDS, interval=0.1)

    demo = session.start(program_path)
    window = demo.wait_window(DEMO_TITLE)
    demo.wait_frames(3)

    def expect_idle(when):
        """Fails unless the demo, once its last frame is over, presents no frame and uses almost
        no processor time for IDLE_SECONDS."""
        wait_for(demo.quiet, f"the demo still presents frames {when}", interval=0)
        per_second = harness.ticks_per_second()
        used, frames = demo.use_over(IDLE_SECONDS)
        if frames != 0:
            fail(f"the demo presented {frames} frames in {IDLE_SECONDS} s {when}")
        if used * 100 >= IDLE_LIMIT_PERCENT * per_second * IDLE_SECONDS:
            fail(f"the demo used {used} clock ticks (of {per_second} a second) in {IDLE_SECONDS} s "
                 f"{when}")
        print(f"{when}: no frames, {used} clock ticks in {IDLE_SECONDS} s", flush=True)

    def active_name():
        return xdotool("getactivewindow", "getwindowname", check=False).rstrip("\n")

    def activate(name):
        # The window manager's active window is the one named. (Wine may give a window shown again
        # an X window of its own, so the name tells, not the id.)
        xdotool("search", "--onlyvisible", "--name", f"^{name}$", "windowactivate", "--sync",
                check=False)
        wait_for(lambda: active_name() == name,
                 lambda: f"the active window is \"{active_name()}\", expected \"{name}\"",
                 interval=0.1)

    activate(OTHER_TITLE)
    expect_idle("with another program's window active")
    activate(DEMO_TITLE)
    demo.wait_frames(3)

    xdotool("windowminimize", "--sync", window)
    activate(OTHER_TITLE)
    expect_idle("minimised, another program's window active")
    session.sender(sender_path, "class:GL3ApplicationWindowClass", "show", "4", launcher=False)
    wait_for(lambda: harness.visible_windows(DEMO_TITLE), "the demo's window did not show again",
             CHANGE_SECONDS, interval=0.1)
    # icewm may give the focus to a window shown again, and then the demo is the active window
    # after all and draws; the other window is activated again (a window already active stays
    # so).
    activate(OTHER_TITLE)
    expect_idle("shown again without activation, another program's window active")

    activate(DEMO_TITLE)
    demo.wait_frames(3)
    demo.escape_and_expect_exit_zero()
    print("PASS: no frames while another window was active, switched or restored without "
          "activation")
