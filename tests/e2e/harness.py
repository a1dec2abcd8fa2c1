"""Plumbing of the end-to-end tests: start a program under Wine on the test display, find its
windows, read their places and pixels, hold keys for counted frames, and collect the exit code.

Every wait goes through wait_for: it polls for an event, bounded by a limit generous on a loaded
machine, and fails early when the program ends or the framework's failure box comes up. The
fixtures in conftest.py end whatever a test started and report what the display showed when it
failed.
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
LIB_SH = os.path.join(ROOT, "scripts", "lib.sh")
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")
DESKTOP_SH = os.path.join(ROOT, "tests", "launch", "desktop.sh")

# Limits, in seconds, for what a loaded machine may take: Wine starting a program and showing a
# window, a change the program makes, and the program ending.
WINDOW_SECONDS = 90
CHANGE_SECONDS = 30
# How long a key is held at least, and the time over which a polling program's frames must flow
# while it is held (see Program.steps_see_keys); a gap between frames this long or longer does not
# count.
KEY_SECONDS = 0.15
KEY_FLOW_SECONDS = 0.25
FLOW_GAP_SECONDS = 1.0
EXIT_SECONDS = 60

# The caption of the box in which the framework reports a failed start or hook, and Wine's debug
# channels that put the text of each box a program shows on its standard error.
FAILURE_BOX = "GL3Application Unhandled Exception"
BOX_TRACE = "trace+msgbox"
# The clear colour of the render hook, (0.3, 0.5, 0.9), as it shows on screen.
CLEAR_COLOUR = (77, 128, 229)
# The raised edge of a framed window (WS_EX_WINDOWEDGE, SM_CXEDGE), in pixels.
WINDOW_EDGE = 2
# How far apart two colours may be and still count as the same picture: 2% of the range, as a
# distance in RGB space.
FUZZ = 0.02 * 255

# The keys and buttons a test may press: all let go before a start and at the end.
RELEASED_INPUT = ["keyup", "Alt_L", "keyup", "Alt_R", "keyup", "Return", "keyup", "Escape",
                  "keyup", "Control_L", "keyup", "Shift_L", "keyup", "F10", "keyup", "space",
                  "mouseup", "1", "mouseup", "2", "mouseup", "3"]


class Failure(AssertionError):
    """A check that did not hold; its text is what the test's log says."""


def fail(message):
    __tracebackhide__ = True
    raise Failure(message)


def wait_for(condition, failure, limit=CHANGE_SECONDS, watch=None, progress=None,
             interval=0.05):
    """Returns condition()'s first true value, polled every interval seconds. Fails with failure
    (a text, or a function that makes it) once limit seconds pass; a value of progress() that
    changes starts the limit again. watch(), called before each poll, fails early (the program
    ended, the failure box came up)."""
    deadline = time.monotonic() + limit
    last = progress() if progress else None
    while True:
        if watch:
            watch()
        value = condition()
        if value:
            return value
        if progress:
            now = progress()
            if now != last:
                last = now
                deadline = time.monotonic() + limit
        if time.monotonic() >= deadline:
            fail(failure() if callable(failure) else failure)
        time.sleep(interval)


def run(*command, check=True, **kwargs):
    """Runs a command and returns its standard output; fails when it fails and check is set."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, text=True, **kwargs)
    if check and done.returncode != 0:
        fail(f"{' '.join(command)} failed with {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def xdotool(*arguments, check=True):
    return run("xdotool", *arguments, check=check)


def visible_windows(pattern):
    """The ids of the visible windows whose whole name matches the regular expression."""
    return xdotool("search", "--onlyvisible", "--name", f"^{pattern}$", check=False).split()


def window_name(window):
    return xdotool("getwindowname", window, check=False).rstrip("\n")


def geometry(window):
    """(x, y, width, height) of an X window, its position in root coordinates."""
    info = run("xwininfo", "-id", window)

    def field(label):
        return int(re.search(rf"^\s*{label}:\s*(-?\d+)", info, re.M).group(1))

    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height"))


def outermost_window(window):
    """The top-level X window that holds window: under a window manager, the manager's frame
    around it, title bar and all; unmanaged, the window itself."""
    while True:
        info = run("xwininfo", "-children", "-id", window)
        root = re.search(r"Root window id: (0x[0-9a-f]+)", info)
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)", info)
        if not root or not parent or parent.group(1) == root.group(1):
            return window
        window = parent.group(1)


def map_spare_keys(session, keys):
    """Gives each key (xdotool names) that the keyboard map lacks a spare key code of its own until
    the session ends. xdotool presses such a key by mapping it to a spare key code for the moment
    of the press, and Wine may read the map after it was put back (seen: é lost in two runs of
    three). Low key codes go first: Wine gives virtual keys to the key codes in order and runs out
    before the highest. Called before the program starts."""
    keymap = run("xmodmap", "-pke")
    spare = [line.split()[1] for line in keymap.splitlines()
             if len(line.split()) == 3 and line.split()[0] == "keycode" and
             int(line.split()[1]) > 8]
    for key in keys:
        if re.search(rf"\b{re.escape(key)}\b", keymap):
            continue
        if not spare:
            fail(f"the keyboard map has no spare key code for {key}")
        code = spare.pop(0)
        if subprocess.run(["xmodmap", "-e", f"keycode {code} = {key}"]).returncode != 0:
            fail(f"xmodmap could not map {key}")
        session.on_cleanup(lambda code=code: run("xmodmap", "-e", f"keycode {code} =",
                                                 check=False))


def screen_size():
    width, height = xdotool("getdisplaygeometry").split()
    return int(width), int(height)


def pointer():
    """The pointer's place on the screen, (x, y)."""
    found = dict(line.split("=", 1) for line in xdotool("getmouselocation", "--shell").split())
    return int(found["X"]), int(found["Y"])


def release_input():
    xdotool(*RELEASED_INPUT, check=False)


def same_colour(a, b):
    """Whether two colours differ by at most 1 in every channel: drivers may round a channel that
    falls halfway either way (the 64-bit llvmpipe shows (0.3, 0.5, 0.9) as 76,128,230)."""
    return len(a) == len(b) == 3 and all(abs(x - y) <= 1 for x, y in zip(a, b))


def colour_text(colour):
    return ",".join(str(channel) for channel in colour)


class Shot:
    """A screenshot: the whole screen's pixels, read once, and the PNG file kept of it."""

    def __init__(self, path, width, height, pixels):
        self.path = path
        self.width = width
        self.height = height
        self.pixels = pixels

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.pixels[at:at + 3])

    def region(self, left, top, width, height):
        """The pixels of a rectangle, row by row, each (r, g, b)."""
        for y in range(top, top + height):
            row = self.pixels[3 * (y * self.width + left):3 * (y * self.width + left + width)]
            yield from zip(row[0::3], row[1::3], row[2::3])

    def count(self, box, test):
        """How many pixels of the rectangle box (left, top, width, height) pass test(r, g, b)."""
        return sum(1 for pixel in self.region(*box) if test(*pixel))

    def differing(self, other, box):
        """How many pixels of box differ between this shot and other by more than FUZZ."""
        left, top, width, height = box
        limit = FUZZ * FUZZ
        count = 0
        for y in range(top, top + height):
            start = 3 * (y * self.width + left)
            a = self.pixels[start:start + 3 * width]
            b = other.pixels[start:start + 3 * width]
            if a == b:
                continue
            for i in range(0, 3 * width, 3):
                if ((a[i] - b[i]) ** 2 + (a[i + 1] - b[i + 1]) ** 2 +
                        (a[i + 2] - b[i + 2]) ** 2) > limit:
                    count += 1
        return count

    def save(self, path, box=None, compression=9):
        """Writes the shot, or only its rectangle box (left, top, width, height), to the PNG file
        path: a picture to keep, compressed harder than the tests' own."""
        left, top, width, height = box or (0, 0, self.width, self.height)
        rows = b"".join(self.pixels[3 * (y * self.width + left):3 * (y * self.width + left + width)]
                        for y in range(top, top + height))
        write_png(path, width, height, rows, compression)

    def expect(self, x, y, colour, negate=False):
        """Fails unless the pixel at (x, y) has (or, negated, lacks) the colour."""
        seen = self.pixel(x, y)
        if negate and same_colour(seen, colour):
            fail(f"pixel ({x}, {y}) of {self.path} should not be {colour_text(colour)}")
        if not negate and not same_colour(seen, colour):
            fail(f"pixel ({x}, {y}) of {self.path} is {colour_text(seen)}, "
                 f"expected {colour_text(colour)}")


def near_colour(colour):
    """A test of one pixel: within FUZZ of colour."""
    limit = FUZZ * FUZZ
    r0, g0, b0 = colour
    return lambda r, g, b: (r - r0) ** 2 + (g - g0) ** 2 + (b - b0) ** 2 <= limit


def write_png(path, width, height, pixels, compression=1):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    stride = 3 * width
    rows = b"".join(b"\0" + pixels[y * stride:(y + 1) * stride] for y in range(height))
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n")
        png.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        png.write(chunk(b"IDAT", zlib.compress(rows, compression)))
        png.write(chunk(b"IEND", b""))


def screenshot(path):
    """Takes a screenshot of the whole screen, keeps it as the PNG file path, and returns it."""
    done = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL)
    data = done.stdout
    # P6, width, height, maximum value, one whitespace byte, then the pixels.
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if done.returncode != 0 or not header or header.group(3) != b"255":
        fail(f"the screenshot could not be taken: {done.stderr.decode(errors='replace').strip()}")
    width, height = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():header.end() + 3 * width * height]
    if len(pixels) != 3 * width * height:
        fail("the screenshot was cut short")
    write_png(path, width, height, pixels)
    return Shot(path, width, height, pixels)


def wine_pids(image, prefix):
    """The process ids of the programs of image (Demo.exe, say) running in Wine prefix prefix:
    Wine's loader becomes the Windows process, named after its image (15 characters kept)."""
    found = []
    wanted = f"WINEPREFIX={prefix}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as comm:
                if comm.read().rstrip("\n") != image[:15]:
                    continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted not in environ.read().split(b"\0"):
                    continue
        except OSError:
            continue
        found.append(int(entry))
    return found


def cpu_ticks(pid):
    """The processor time of process pid so far, in clock ticks (user and system)."""
    with open(f"/proc/{pid}/stat") as stat:
        # The command's name, in parentheses, may hold spaces: the fields are counted after it.
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def ticks_per_second():
    return os.sysconf("SC_CLK_TCK")


def box_text(trace):
    """The text of the latest message box in a program's Wine trace, or an empty string."""
    try:
        with open(trace, errors="replace") as log:
            texts = re.findall(r'trace:msgbox:MSGBOX_OnInit L"(.*)"$', log.read(), re.M)
    except OSError:
        return ""
    return texts[-1] if texts else ""


class TraceCounter:
    """Counts the occurrences of a word in a growing file, reading only what is new."""

    def __init__(self, path, word):
        self.path = path
        self.word = word
        self.offset = 0
        self.tail = b""
        self.seen = 0

    def count(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self.offset)
                new = log.read()
        except OSError:
            return self.seen
        self.offset += len(new)
        data = self.tail + new
        self.seen += data.count(self.word)
        # A word cut in two by the end of the read is counted with the next read.
        keep = len(self.word) - 1
        self.tail = data[-keep:] if keep and not data.endswith(self.word) else b""
        return self.seen


class FrameStall:
    """What a program did while it presented no frame: the processor time it used since its latest
    frame (next to none: it waited for a message, as while inactive or minimised; much: it was busy
    or blocked in a call) and the window with the keyboard focus of the display."""

    def __init__(self, program):
        self.program = program
        self.count = program.frames()
        self.since = time.monotonic()
        self.ticks = self._ticks()

    def _ticks(self):
        pids = wine_pids(self.program.image, os.environ.get("WINEPREFIX", ""))
        try:
            return cpu_ticks(pids[0]) if pids else None
        except OSError:
            return None

    def frames(self):
        count = self.program.frames()
        if count != self.count:
            self.count, self.since, self.ticks = count, time.monotonic(), self._ticks()
        return count

    def __str__(self):
        now = self._ticks()
        used = (f"{now - self.ticks} clock ticks of {ticks_per_second()} a second"
                if now is not None and self.ticks is not None else "processor time unknown")
        focus = run("xdotool", "getwindowfocus", "getwindowname", check=False).strip()
        return (f"after {self.count} frames; {used} in the {time.monotonic() - self.since:.0f} s "
                f"since; the keyboard focus on \"{focus or 'no window'}\"")


class FrameFlow:
    """How long a program's frames have flowed since it was made: the time between frames seen
    one after the other, leaving out each gap of FLOW_GAP_SECONDS or more (a stall, a slow first
    frame)."""

    def __init__(self, program):
        self.program = program
        self.start = self.latest = time.monotonic()
        self.count = program.frames()
        self.seconds = 0.0

    def frames(self):
        count = self.program.frames()
        if count != self.count:
            now = time.monotonic()
            if now - self.latest < FLOW_GAP_SECONDS:
                self.seconds += now - self.latest
            self.count, self.latest = count, now
        return count


class Program:
    """One program started under Wine: its launcher, its output and its trace of WGL calls.
    waits_for_events says that it runs in wait mode (frames only on input, at least one update
    step in each)."""

    def __init__(self, session, path, popen, output, trace, waits_for_events=False):
        self.waits_for_events = waits_for_events
        self.session = session
        self.path = path
        self.image = os.path.basename(path)
        self.popen = popen
        self.output = output
        self.trace = trace
        self.status = None
        self._frames = TraceCounter(trace, b"wglSwapBuffers")

    def alive(self):
        return self.popen.poll() is None

    def frames(self):
        """The number of frames the program has presented so far."""
        return self._frames.count()

    def fail_ended(self, when):
        """Fails with the exit code and the end of the standard error of a program that ended."""
        status = self.popen.wait()
        try:
            with open(self.trace, errors="replace") as log:
                lines = [line for line in log if "wglSwapBuffers" not in line][-20:]
        except OSError:
            lines = []
        print("the program's standard error ended with:\n" + "".join(lines), flush=True)
        fail(f"the program ended with exit code {status} {when}")

    def watch(self, when, box=True):
        """Fails when the framework's failure box came up (box) or the program ended."""
        if box and visible_windows(FAILURE_BOX):
            fail(f"the framework's failure box \"{FAILURE_BOX}\" came up {when}: "
                 f"\"{box_text(self.trace)}\"")
        if not self.alive():
            self.fail_ended(when)

    def wait_frames(self, count=2):
        """Waits until the program has presented count more frames; a frame that began before the
        call may be among them. Returns early when the program ends, and fails when it presents
        none for a while."""
        wanted = self.frames() + count
        stall = FrameStall(self)
        wait_for(lambda: self.frames() >= wanted or not self.alive(),
                 lambda: f"the program presented no frame in {CHANGE_SECONDS} s ({stall})",
                 progress=stall.frames, interval=0.02)

    def wait_total_frames(self, count):
        """Waits until the program has presented count frames since it started."""
        missing = count - self.frames()
        if missing > 0:
            self.wait_frames(missing)

    def quiet(self, seconds=1):
        """Whether seconds go by without a frame: in wait mode, the frames the latest input asked
        for are over."""
        before = self.frames()
        # The quiet time is what is waited for, not a time tuned to the machine.
        time.sleep(seconds)
        return self.frames() == before

    def use_over(self, seconds):
        """The processor clock ticks the program used and the frames it presented over the next
        seconds (a measurement, so the whole time is waited)."""
        pid = self.pid()
        frames, ticks = self.frames(), cpu_ticks(pid)
        time.sleep(seconds)
        return cpu_ticks(pid) - ticks, self.frames() - frames

    def wait_window(self, pattern, limit=WINDOW_SECONDS, exclude=()):
        """The id of a visible window whose whole name matches pattern, once it shows. Fails when
        the program ends first, when the failure box comes up instead (unless it is the window
        waited for), or when the time is up."""
        when = f"before a window named \"{pattern}\" showed"

        def found():
            return next((w for w in visible_windows(pattern) if w not in exclude), None)

        return wait_for(found, f"no visible window named \"{pattern}\" within {limit} s", limit,
                        watch=lambda: self.watch(when, box=pattern != FAILURE_BOX),
                        interval=0.1)

    def steps_see_keys(self, released=False):
        """Lets the program's update steps see the keys as they are now (released: the keys were
        just let go). The steps take their time from the mean of the recent frames and leave out a
        frame a second or more off it (a slow first frame, a stall), so frames alone do not prove
        steps: the keys stay as they are for KEY_SECONDS, then two more frames, until the frames
        have flowed for KEY_FLOW_SECONDS, some steps' worth. In wait mode each frame runs a step:
        two frames after KEY_SECONDS, and after a release the frames it woke are over (a wait-mode
        program may show no frame for a release)."""
        if self.waits_for_events:
            time.sleep(KEY_SECONDS)
            if released:
                wait_for(lambda: not self.alive() or self.quiet(),
                         "the program's frames after the release did not end", interval=0)
            else:
                self.wait_frames(2)
            return
        flow = FrameFlow(self)
        stall = FrameStall(self)
        after_hold = []

        def seen():
            count = flow.frames()
            stall.frames()
            if not after_hold and time.monotonic() - flow.start >= KEY_SECONDS:
                after_hold.append(count)
            return not self.alive() or (after_hold and count >= after_hold[0] + 2 and
                                        flow.seconds >= KEY_FLOW_SECONDS)

        wait_for(seen, lambda: f"the program's frames did not flow for {KEY_FLOW_SECONDS} s "
                 f"within {CHANGE_SECONDS} s (flowed {flow.seconds:.2f} s, {stall})",
                 interval=0.01)

    def has_keyboard_focus(self):
        """Whether the display's keyboard focus is on a window of the program's process."""
        pid = xdotool("getwindowfocus", "getwindowpid", check=False).strip()
        return pid.isdigit() and int(pid) in wine_pids(self.image, os.environ["WINEPREFIX"])

    def wait_keyboard(self):
        """Waits until the program takes keys: its window is active (frames come only then; in
        wait mode the first ones come unasked) and has the display's keyboard focus. A key pressed
        before the activation is held through it, which is no press; one pressed before the focus
        comes goes to another window. A loaded machine shows the window well before either."""
        self.wait_total_frames(2)
        wait_for(self.has_keyboard_focus, lambda: "the program's window did not get the keyboard "
                 f"focus within {CHANGE_SECONDS} s (it is on \"" +
                 xdotool("getwindowfocus", "getwindowname", check=False).strip() + "\")",
                 watch=lambda: self.watch("before its window had the keyboard focus"),
                 interval=0.05)

    def hold_key(self, *keys):
        """Holds the keys named (xdotool names) until the program's steps have seen them down, then
        lets them go until its steps have seen them up, once the program takes keys. Without the
        second wait a release and the next press of the same key can reach the program between two
        of its keyboard snapshots (a loaded machine holds its loop that long), and the steps see
        the key held throughout: no press."""
        down = [word for key in keys for word in ("keydown", key)]
        up = [word for key in reversed(keys) for word in ("keyup", key)]
        self.wait_keyboard()
        xdotool(*down)
        self.steps_see_keys()
        xdotool(*up)
        self.steps_see_keys(released=True)

    def wait_exit(self, limit=EXIT_SECONDS):
        """Waits for the program to end and returns its exit code."""
        wait_for(lambda: not self.alive(), f"the program did not end within {limit} s", limit,
                 interval=0.1)
        self.status = self.popen.wait()
        return self.status

    def expect_exit(self, wanted, after):
        status = self.wait_exit()
        if status != wanted:
            fail(f"the program exited with code {status} {after}, expected {wanted}")

    def escape_and_expect_exit_zero(self):
        """Ends the program with Escape and fails unless it exits with code 0."""
        self.hold_key("Escape")
        self.expect_exit(0, "after Escape")

    def pid(self):
        """The Windows process's id (Wine's loader running the image), once it has started."""
        prefix = os.environ["WINEPREFIX"]
        return wait_for(lambda: next(iter(wine_pids(self.image, prefix)), None),
                        f"no process of {self.image} found", WINDOW_SECONDS)

    def text(self):
        """The program's standard output so far, without the CRs of its text mode."""
        try:
            with open(self.output, "rb") as out:
                return out.read().decode(errors="replace").replace("\r", "")
        except OSError:
            return ""

    def lines(self):
        return self.text().splitlines()

    def matching(self, pattern, after=0):
        """The lines of standard output, from line after on, that match the regular expression."""
        found = re.compile(pattern)
        return [line for line in self.lines()[after:] if found.search(line)]

    def wait_line(self, pattern, count=1, after=0, limit=CHANGE_SECONDS):
        """Waits until count lines after line after match pattern and returns them; fails with the
        program's last lines when it ends first or prints none within the limit."""
        when = f"before the program printed {count} line(s) matching \"{pattern}\""

        def watch():
            if not self.alive():
                print("the program's last lines:\n" + "\n".join(self.lines()[-30:]), flush=True)
                self.fail_ended(when)

        def failure():
            print("the program's last lines:\n" + "\n".join(self.lines()[-30:]), flush=True)
            return (f"the program printed no {count} line(s) matching \"{pattern}\" "
                    f"within {limit} s")

        return wait_for(lambda: len(self.matching(pattern, after)) >= count and
                        self.matching(pattern, after), failure, limit, watch=watch,
                        interval=0.02)

    def expect_geometry(self, pattern, expected, framed=False):
        """Waits for the visible window named pattern to stand at (x, y, width, height) expected.
        Windows may be re-created on a change of style, so the window is looked up afresh each
        time. Framed, the X window may also leave out, or take back, the window's raised edge on
        each side: Wine 10's 64-bit programs show a framed window moved or restyled after its
        first showing without it. The test's output says when."""
        x, y, w, h = expected
        e = WINDOW_EDGE
        inset = (x + e, y + e, w - 2 * e, h - 2 * e)
        outset = (x - e, y - e, w + 2 * e, h + 2 * e)
        seen = []

        def stands():
            windows = visible_windows(pattern)
            if not windows:
                return False
            seen[:] = [geometry(windows[0])]
            if seen[0] == tuple(expected):
                return True
            if framed and seen[0] in (inset, outset):
                how = "leaves out" if seen[0] == inset else "takes back"
                print(f"note: window \"{pattern}\" stands at {seen[0]} for {tuple(expected)}: "
                      f"the X window {how} the {e}-px window edge", flush=True)
                return True
            return False

        wait_for(stands, lambda: f"window \"{pattern}\": expected x y width height "
                 f"{tuple(expected)}, saw {seen[0] if seen else 'no window'}", interval=0.1)

    def expect_cleared_client(self, width, height, left, top):
        """Checks, a few frames on, that the client area of width x height at screen (left, top)
        shows the clear colour in its four corners."""
        self.wait_frames(3)
        shot = self.session.screenshot(f"{width}-{height}")
        for x, y in ((left, top), (left + width - 1, top), (left, top + height - 1),
                     (left + width - 1, top + height - 1)):
            shot.expect(x, y, CLEAR_COLOUR)


class PrintedState:
    """The state lines a program prints on every change (the Dear ImGui tool's --print-state):
    the latest one, and its fields, "name=value" each, the text field's name last."""

    def __init__(self, program):
        self.program = program

    def line(self):
        lines = self.program.matching("^state ")
        return lines[-1] if lines else ""

    def field(self, name):
        line = self.line()
        if name == "name":
            return line.split(" name=", 1)[1] if " name=" in line else ""
        found = re.search(rf" {name}=([^ ]*)", line)
        return found.group(1) if found else ""

    def expect(self, name, wanted):
        """Waits until field name reads wanted; fails with the latest state when it does not."""
        wait_for(lambda: self.field(name) == wanted,
                 lambda: f"{name} is \"{self.field(name)}\", expected \"{wanted}\" "
                 f"(state: {self.line()})",
                 watch=lambda: self.program.alive() or self.program.fail_ended(
                     f"while waiting for {name}={wanted}"))

    def numbers(self, name, separator):
        return [int(value) for value in self.field(name).split(separator)]

    def screen_point(self, x, y):
        """The screen point of client pixel (x, y)."""
        origin_x, origin_y = self.numbers("origin", ",")
        return origin_x + x, origin_y + y

    def place(self, item):
        """The client rectangle (x, y, width, height) of item (file, checkbox, slider, reset,
        field); fails when the state names none."""
        place = self.field(item).split(",")
        if len(place) != 4 or not place[3]:
            fail(f"the state names no place for {item}: {self.line()}")
        return tuple(int(value) for value in place)

    def item_point(self, item, from_left=None):
        """The screen point at the centre of item, or from_left pixels from its left edge."""
        x, y, w, h = self.place(item)
        return self.screen_point(x + (w // 2 if from_left is None else from_left), y + h // 2)


class Session:
    """What one test starts and leaves behind: its programs under Wine, the clean-ups it asked for,
    and its files (NAME-wgl.log, NAME-output.log, NAME-*.png) in the working folder."""

    def __init__(self, name, loader):
        self.name = name
        self.loader = loader
        self.folder = os.getcwd()
        self.started = []
        self.cleanups = []
        self.desktops = []
        self.main = None

    def file(self, suffix):
        return os.path.join(self.folder, f"{self.name}{suffix}")

    def screenshot(self, label=""):
        return screenshot(self.file(f"-{label}.png" if label else ".png"))

    def on_cleanup(self, action):
        """Runs action when the test ends, before the programs are ended; the latest first."""
        self.cleanups.append(action)

    def wait_previous_programs(self, image):
        """A program of a previous test may still be on its way out (Wine ends the host process a
        while after the Windows one): its window, or its failure box, must not be taken for this
        test's."""
        prefix = os.environ["WINEPREFIX"]

        def gone():
            return not wine_pids(image, prefix) and not visible_windows(
                ".*Framework Demo") and not visible_windows(FAILURE_BOX)

        while True:
            try:
                wait_for(gone, "", EXIT_SECONDS, interval=0.1)
                return
            except Failure:
                for pid in wine_pids(image, prefix):
                    print(f"note: a previous program (process {pid}) is still running; "
                          f"ending it", flush=True)
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except OSError:
                        pass

    def start(self, path, arguments=(), env=None, unset=(), label="", main=True,
              pointer_at=(10, 10), waits_for_events=False):
        """Starts a program in the background through the launcher that passes on its exit code:
        its standard output to NAME[-label]-output.log, its standard error, with Wine's trace of
        its WGL calls (one wglSwapBuffers line a frame) and of its message boxes, to
        NAME[-label]-wgl.log. Keys and buttons start up, and the pointer goes to pointer_at, away
        from the window."""
        release_input()
        if main:
            self.wait_previous_programs(os.path.basename(path))
        xdotool("mousemove", str(pointer_at[0]), str(pointer_at[1]))
        environment = dict(os.environ)
        environment.update(env or {})
        environment["WINEDEBUG"] = f"-all,trace+wgl,{BOX_TRACE}"
        for name in unset:
            environment.pop(name, None)
        stem = f"-{label}" if label else ""
        output = self.file(f"{stem}-output.log")
        trace = self.file(f"{stem}-wgl.log")
        with open(output, "wb") as out, open(trace, "wb") as err:
            popen = subprocess.Popen([WINE_RUN, self.loader, path, *arguments], env=environment,
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        program = Program(self, path, popen, output, trace, waits_for_events)
        self.started.append(program)
        if main:
            self.main = program
        return program

    def sender(self, sender, *arguments, launcher=True):
        """Runs the message sender to the end (a second program on the same desktop); fails when
        it fails."""
        command = [WINE_RUN, self.loader, sender] if launcher else [self.loader, sender]
        done = subprocess.run(command + list(arguments), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if done.returncode != 0:
            fail(f"the message sender failed ({done.returncode}): {' '.join(arguments)}")

    def report_failure(self):
        """What a failed test leaves for whoever reads its log: the display's report."""
        print(f"\n--- {self.name} failed; what the display showed:", flush=True)
        main = self.main
        output = main.output if main else self.file("-output.log")
        trace = main.trace if main else self.file("-wgl.log")
        subprocess.run(["bash", "-c", 'source "$1" && velmora_report_display "$2" "$3" "$4"',
                        "report", LIB_SH, self.file("-failure.png"), output, trace],
                       stdin=subprocess.DEVNULL)

    def end(self):
        """Runs the test's own clean-ups, lets input go, and ends every program it started that
        is still running: the Windows processes first (a launcher waits for its program), by
        image, then the launchers."""
        for action in reversed(self.cleanups):
            try:
                action()
            except Exception as error:  # a clean-up that fails must not hide the others
                print(f"note: a clean-up failed: {error}", flush=True)
        release_input()
        self.end_programs()
        for desktop in reversed(self.desktops):
            desktop.end()
        self.desktops = []

    def end_programs(self):
        running = [program for program in self.started if program.alive()]
        prefix = os.environ.get("WINEPREFIX", "")
        for image in sorted({program.image for program in running}):
            for pid in wine_pids(image, prefix):
                print(f"note: {image} (process {pid}) was still running; ending it", flush=True)
                try:
                    os.kill(pid, signal.SIGTERM)
                except OSError:
                    pass
        for program in running:
            if program.alive():
                program.popen.terminate()
            try:
                program.popen.wait(timeout=EXIT_SECONDS)
            except subprocess.TimeoutExpired:
                program.popen.kill()
                program.popen.wait()


class OwnDesktop:
    """A display and a Wine prefix of a test's own, so that what it changes leaves the run's other
    tests alone: a new Xvfb, a window manager on it when given (Wine then manages its windows), and
    a copy of the run's prefix whose LogPixels (the system DPI) is log_pixels. The desktop's own
    process (tests/launch/desktop.sh serve) brings them up and holds them until it is ended."""

    def __init__(self, session, manager="", log_pixels=96):
        self.session = session
        self.folder = session.file("-desktop")
        self.saved = {name: os.environ.get(name) for name in ("DISPLAY", "WINEPREFIX")}
        base = os.environ["WINEPREFIX"]
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        prefix = os.path.join(self.folder, "prefix")
        # Hard links for Wine's files (its DLLs take 1.3 GB), copies of the registry files, which
        # Wine rewrites.
        if subprocess.run(["cp", "-al", base, prefix]).returncode != 0:
            fail(f"the Wine prefix could not be copied to {prefix}")
        for name in os.listdir(prefix):
            if name.endswith(".reg"):
                os.unlink(os.path.join(prefix, name))
                shutil.copy2(os.path.join(base, name), os.path.join(prefix, name))
        environment = dict(os.environ, VELMORA_DESKTOP_MANAGER=manager,
                           VELMORA_DESKTOP_LOG_PIXELS=str(log_pixels))
        self.log = os.path.join(self.folder, "desktop.log")
        with open(self.log, "wb") as log:
            self.server = subprocess.Popen(
                ["bash", DESKTOP_SH, "serve", self.folder, base, self.folder], env=environment,
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        session.desktops.append(self)
        display_file = os.path.join(self.folder, "display")

        def up():
            if self.server.poll() is not None:
                with open(self.log, errors="replace") as log:
                    print(log.read()[-2000:], flush=True)
                fail(f"the test's own desktop did not start (its log: {self.log})")
            return os.path.exists(display_file)

        wait_for(up, "the test's own desktop did not start within 300 s", 300, interval=0.1)
        with open(display_file) as number:
            os.environ["DISPLAY"] = number.read().strip()
        os.environ["WINEPREFIX"] = prefix

    def end(self):
        # The run's own display and prefix come back.
        if self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=120)
            except subprocess.TimeoutExpired:
                print("note: the test's own desktop did not end within 120 s; killing it",
                      flush=True)
                os.killpg(self.server.pid, signal.SIGKILL)
                self.server.wait()
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        shutil.rmtree(self.folder, ignore_errors=True)
