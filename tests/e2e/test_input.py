"""The framework's input driven from outside through the input probe, which prints what it gets:
the locked mouse, typed text, taps shorter than a step, and scan codes under two keyboard
layouts."""

import subprocess
import time

import harness
import probe as input_probe
from harness import fail, wait_for, xdotool


def test_input_lock(session, display, program_path):
    """The locked mouse: 30 relative moves of 100 counts give exactly 3000 counts of motion, none
    lost at an edge and none added by the re-centring, with the pointer inside the client area
    after each; focus given to another window lets the lock go and frees the pointer, focus given
    back has the framework take the lock again."""
    probe, window = input_probe.start(session, program_path, "lock")
    probe.wait_line("^locked 1")
    left, top, width, height = input_probe.client_area(display)

    def inside(point):
        x, y = point
        return left <= x < left + width and top <= y < top + height

    def motion_x():
        line = input_probe.last(probe, "^motion ")
        return int(line.split()[1]) if line else 0

    # The pointer rests at the client area's centre, where the lock brings it, and frames follow:
    # the lock counts motion from there on.
    centre = (left + width // 2, top + height // 2)
    wait_for(lambda: harness.pointer() == centre,
             lambda: f"the pointer rests at {harness.pointer()}, not at the client area's centre",
             interval=0.02)
    probe.wait_frames(3)
    start = motion_x()
    if start != 0:
        fail(f"taking the lock showed as {start} counts of motion")
    # Each move waits for the program to have counted it: a move lost at an edge fails here.
    for i in range(1, 31):
        xdotool("mousemove_relative", "--", "100", "0")
        wait_for(lambda: motion_x() >= start + i * 100,
                 lambda: f"after move {i} the program counted {motion_x() - start} of {i * 100}; "
                 f"pointer at {harness.pointer()}", interval=0.01)
        if not inside(harness.pointer()):
            fail(f"after move {i} the pointer is at {harness.pointer()}, outside the client area")
    # Frames enough for a late count (a re-centring taken for motion) to show.
    probe.wait_frames(10)
    total = motion_x() - start
    if total != 3000:
        fail(f"30 moves of 100 counts gave {total} counts, expected 3000")

    # Another window takes the focus: the program is deactivated and lets the cursor go.
    other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another window"],
                             stdin=subprocess.DEVNULL)
    session.on_cleanup(other.kill)
    other_window = wait_for(lambda: next(iter(harness.visible_windows("xmessage")), None),
                            "the other window did not show", interval=0.1)
    xdotool("windowfocus", other_window)
    probe.wait_line("^active 0")
    probe.wait_line("^locked 0")
    # Away from both windows: the pointer over the other window could hand it the focus again.
    screen_w, screen_h = display
    xdotool("mousemove", str(screen_w - 5), str(screen_h - 5))
    if inside(harness.pointer()):
        fail("the pointer was kept inside after deactivation")

    # The other window goes and the focus comes back: activated again, the framework takes the
    # lock again. (Wine then does not yet confine or move the pointer for a window focused this
    # way from outside; the program keeps asking every frame.)
    other.kill()
    other.wait()
    xdotool("windowfocus", window)
    probe.wait_line("^active 1", 2)
    probe.wait_line("^locked 1", 2)

    probe.escape_and_expect_exit_zero()
    print(f"PASS: 30 moves of 100 counts gave {total} counts inside the client area; the lock was "
          f"let go on deactivation and taken again on activation")


def keymap_lines(first, last):
    return [line for line in harness.run("xmodmap", "-pke").splitlines()
            if line.split()[:1] == ["keycode"] and first <= int(line.split()[1]) <= last]


def test_input_text(session, program_path):
    """Typed text through onText: a Cyrillic letter, the euro sign, an accented Latin letter and a
    character outside the Basic Multilingual Plane arrive as their code points, in order."""
    # xdotool types a character the keymap lacks by mapping it to a spare key for each press and
    # mapping it back after, and Wine reads the key when it gets to the event, with whatever
    # meaning the key has by then (seen: the first character lost, the euro sign arriving as the é
    # typed after it). So the four are put on the Q, W, E and R keys before the probe starts:
    # xdotool then finds them mapped, and Wine, which reads the keymap at its start, knows them as
    # keys of their own.
    keysyms = ["Cyrillic_zhe", "EuroSign", "eacute", "U1F600"]
    saved = keymap_lines(24, 27)

    def restore():
        for line in saved:
            harness.run("xmodmap", "-e", line, check=False)

    session.on_cleanup(restore)
    for code, keysym in zip(range(24, 28), keysyms):
        if subprocess.run(["xmodmap", "-e", f"keycode {code} = {keysym}"]).returncode != 0:
            fail(f"xmodmap could not map {keysym}")

    probe, _ = input_probe.start(session, program_path, "text")
    before = len(probe.matching("^text "))
    xdotool("key", *keysyms)
    probe.wait_line("^text ", before + 4)
    seen = [line.split()[1] for line in probe.matching("^text ")[before:]]
    if seen != ["U+0436", "U+20AC", "U+00E9", "U+1F600"]:
        fail(f"onText saw {' '.join(seen)}, expected U+0436 U+20AC U+00E9 U+1F600")
    probe.escape_and_expect_exit_zero()
    print(f"PASS: onText saw {' '.join(seen)}")


def test_input_taps(session, display, program_path):
    """Taps between snapshots: a key held 5 ms and a click held 5 ms, shorter than one update
    step, are each seen by the tap queries every time, 10 times in 10, while every frame of the
    program takes about 8 ms of the processor."""
    probe, _ = input_probe.start(session, program_path, "taps")
    left, top, width, height = input_probe.client_area(display)
    xdotool("mousemove", str(left + width // 2), str(top + height // 2))
    for what, down, up in (("key", ["keydown", "space"], ["keyup", "space"]),
                           ("button", ["mousedown", "1"], ["mouseup", "1"])):
        for i in range(1, 11):
            xdotool(*down)
            # The tap itself: shorter than one update step.
            time.sleep(0.005)
            xdotool(*up)
            probe.wait_line(f"^tap {what} ", i)
    # No tap seen twice: the taps are latched for one step only.
    probe.wait_frames(5)
    keys, buttons = len(probe.matching("^tap key ")), len(probe.matching("^tap button "))
    if keys != 10 or buttons != 10:
        fail(f"10 key taps and 10 clicks were seen as {keys} and {buttons} taps")
    probe.escape_and_expect_exit_zero()
    print("PASS: 10 of 10 key taps and 10 of 10 clicks of 5 ms seen")


# The Q and W keys: virtual keys 0x51 and 0x57 under US, 0x41 and 0x5A under French; scan codes
# 0x10 and 0x11 under both.
LAYOUTS = [("us", ["q", "w"], [("0x51", "0x0010"), ("0x57", "0x0011")]),
           ("fr", ["a", "z"], [("0x41", "0x0010"), ("0x5A", "0x0011")])]


def test_input_layout(session, program_path):
    """Scan codes are positions: the same physical keys give the same scan codes under a US and a
    French X keyboard layout, while their virtual keys follow the layout (Q and W under US are A
    and Z under French). Wine reads the layout when a program starts, so each layout gets a run
    of its own."""
    session.on_cleanup(lambda: harness.run("setxkbmap", "us", check=False))
    seen = {}
    for layout, keys, _ in LAYOUTS:
        harness.run("setxkbmap", layout)
        probe, _ = input_probe.start(session, program_path, "keys")
        for count, key in enumerate(keys, 1):
            xdotool("key", key)
            probe.wait_line("^key .* down=1 repeat=0", count)
        seen[layout] = [tuple(line.split()[1:3]) for line in
                        probe.matching("^key .* down=1 repeat=0")]
        seen[layout] = [(vk.split("=")[1], scan.split("=")[1]) for vk, scan in seen[layout]]
        probe.escape_and_expect_exit_zero()
    for layout, _, expected in LAYOUTS:
        if seen[layout] != expected:
            fail(f"under {layout} the keys gave (vk scan) {seen[layout]}")
    print("PASS: scan codes 0x10, 0x11 under both layouts; virtual keys Q W (us) and A Z (fr)")
