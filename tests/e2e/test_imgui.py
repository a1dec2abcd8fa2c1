"""The Dear ImGui tool as a person uses it: the checkbox switches the clear colour, the slider
drags, a button resets it, text typed into the field (outside any ANSI code page) comes back as
typed, Alt opens the menu bar and F10 the demo window (both system keys, which reach Dear ImGui's
Win32 backend only through the framework's hook for every message), the panel follows a resized
window, the idle tool uses next to no processor time, File > Quit ends it with exit code 0 and its
text in the final state, and at 144 DPI everything is half as large again. Clicks and key strokes
are quick (press and release back to back, no hold), as a person's often are. The tool prints its
state on every change (--print-state): what it shows and where its items are."""

import os
import time

import harness
from harness import CLEAR_COLOUR, fail, same_colour, wait_for, xdotool

# The tool's title, and backgrounds as they show on screen: the checkbox switches from the
# framework's blue to (0.1, 0.1, 0.12), which the slider at its lowest brightness, 0.2, dims.
TITLE = "Dear ImGui on velmora"
DARK_COLOUR = (26, 26, 31)
DIMMED_COLOUR = (5, 5, 6)
# What the text field is given, as xdotool key names, and as UTF-8.
TYPED_KEYS = ["a", "eacute", "EuroSign", "Cyrillic_ZHE", "z"]
TYPED_TEXT = "aé€Жz"
# The idle tool may use at most this many clock ticks of processor time in IDLE_SECONDS: 2% of one
# core.
IDLE_SECONDS = 10


class State(harness.PrintedState):
    """The tool's state lines, and the place of the cleared part of its client area."""

    def cleared_point(self):
        """The screen point right of the panel, in the middle of the cleared part of the
        client area."""
        width, height = self.numbers("client", "x")
        panel_width = self.numbers("panel", "x")[0]
        return self.screen_point((panel_width + width) // 2, height // 2)


def click(point):
    xdotool("mousemove", str(point[0]), str(point[1]), "click", "1")


def test_imgui(session, program_path, sender_path):
    def expect_colour_at(point, colour, label):
        shots = []

        def shows():
            shots[:] = [session.screenshot(label)]
            return same_colour(shots[0].pixel(*point), colour)

        wait_for(shows, lambda: shots[0].expect(*point, colour), interval=0.1)

    # Keys beyond the keyboard map get key codes of their own before the tool starts.
    harness.map_spare_keys(session, TYPED_KEYS)

    tool = session.start(program_path, arguments=["--print-state"])
    state = State(tool)
    tool.wait_window(TITLE)
    state.expect("menu", "none")
    expect_colour_at(state.cleared_point(), CLEAR_COLOUR, "start")

    # The checkbox: a click switches the background to dark.
    click(state.item_point("checkbox"))
    state.expect("dark", "1")
    expect_colour_at(state.cleared_point(), DARK_COLOUR, "dark")

    # The slider, taken in its middle (its item ends with the label) and dragged beyond its left
    # end, stops at its lowest value.
    slider_w = int(state.field("slider").split(",")[2])
    x, y = state.item_point("slider", slider_w // 3)
    xdotool("mousemove", str(x), str(y), "mousedown", "1")
    state.expect("active", "slider")
    xdotool("mousemove", str(x - slider_w - 20), str(y))
    state.expect("brightness", "0.20")
    xdotool("mouseup", "1")
    state.expect("active", "none")
    expect_colour_at(state.cleared_point(), DIMMED_COLOUR, "dimmed")

    # Text beyond the ANSI code page, typed into the field and read back; Return leaves the field.
    click(state.item_point("field", slider_w // 3))
    state.expect("active", "field")
    for key in TYPED_KEYS:
        xdotool("key", key)
    state.expect("name", TYPED_TEXT)
    xdotool("key", "Return")
    state.expect("active", "none")

    # Alt alone takes the keyboard to the menu bar, Space opens its first menu, Escape closes it.
    for key, name, value in (("Alt_L", "focus", "file"), ("space", "menu", "File"),
                             ("Escape", "menu", "none"),
                             # F10 shows Dear ImGui's demo window and hides it again.
                             ("F10", "demo", "1"), ("F10", "demo", "0")):
        xdotool("key", key)
        state.expect(name, value)

    # Resized from another program, the window's panel follows: it spans the new height, and the
    # cleared part fills the rest.
    session.sender(sender_path, state.field("window"), "place", "100", "80", "1300", "800")
    wait_for(lambda: state.field("client") != "960x540",
             lambda: f"the client area did not change: {state.line()}")
    new_w, new_h = state.numbers("client", "x")
    state.expect("panel", f"{state.numbers('panel', 'x')[0]}x{new_h}")
    if not (new_w > 960 and new_h > 540):
        fail(f"the client area is {new_w} x {new_h}")
    expect_colour_at(state.cleared_point(), DIMMED_COLOUR, "resized")
    expect_colour_at(state.screen_point(new_w - 2, new_h - 2), DIMMED_COLOUR, "resized")

    # Idle, with the pointer away from the window: no input for IDLE_SECONDS, and next to no
    # processor time. (With the pointer over it, Wine's tracking of the pointer's leaving, which
    # the Win32 backend asks for, wakes the wait mode a few times a second: 25 frames in 10 s
    # here.)
    idle_ticks = harness.ticks_per_second() * IDLE_SECONDS * 2 // 100
    pids = harness.wine_pids(tool.image, os.environ["WINEPREFIX"])
    if not pids:
        fail("the tool's process was not found")
    xdotool("mousemove", "10", "10")
    frames = tool.frames()
    before = harness.cpu_ticks(pids[0])
    time.sleep(IDLE_SECONDS)
    used = harness.cpu_ticks(pids[0]) - before
    frames = tool.frames() - frames
    if used > idle_ticks:
        fail(f"the idle tool used {used} clock ticks in {IDLE_SECONDS} s (at most {idle_ticks}), "
             f"{frames} frames")

    # The button, on a click with no hold (press and release back to back, most often both before
    # the tool's next frame): the brightness is back at its top, the background dark again.
    click(state.item_point("reset"))
    state.expect("brightness", "1.00")
    expect_colour_at(state.cleared_point(), DARK_COLOUR, "reset")

    # File > Quit, by the keyboard: exit code 0, and the final state still has the text.
    xdotool("key", "Alt_L")
    state.expect("focus", "file")
    xdotool("key", "space")
    state.expect("focus", "quit")
    xdotool("key", "space")
    tool.expect_exit(0, "after File > Quit")
    final = tool.matching("^final ")
    if not final or final[0].split(" name=", 1)[-1] != TYPED_TEXT:
        fail(f"the final state is \"{final[0] if final else ''}\"")

    # At 144 DPI (the system's LogPixels, in a copy of the prefix on a display of its own) the
    # content scale is 1.5, and the panel and its text are half as large again.
    panel_w = state.numbers("panel", "x")[0]
    harness.OwnDesktop(session, log_pixels=144)
    tool = session.start(program_path, arguments=["--print-state"], label="144")
    state = State(tool)
    tool.wait_window(TITLE)
    state.expect("scale", "1.50")
    state.expect("panel", f"{panel_w * 3 // 2}x{state.numbers('client', 'x')[1]}")
    session.sender(sender_path, state.field("window"), "message", "0x10", "0", "0")
    tool.expect_exit(0, "after WM_CLOSE")

    print(f"PASS: checkbox, slider, text {TYPED_TEXT}, Alt menu, F10 demo, resize to "
          f"{new_w}x{new_h}, idle {IDLE_SECONDS} s: {used} clock ticks of "
          f"{harness.ticks_per_second()} a second, {frames} frames; reset button; File > Quit; "
          f"at 144 DPI a panel {panel_w * 3 // 2} pixels wide")
