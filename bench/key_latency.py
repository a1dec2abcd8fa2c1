#!/usr/bin/env python3
"""Key-to-hook latency of benchmark programs under Wine, side by side: all the programs run at once
and the presses of the space bar go to each in turn, press by press (the first program, the second,
the first, ...), so that the machine's load at any moment touches all of them alike. Each program
is asked to take the keyboard focus before its press; each press is sent through XTest, stamped
with CLOCK_MONOTONIC_RAW just before the request, and each program prints the performance counter
at which each of its hooks first saw the press. Wine's counter runs on the same host clock; the programs' "clock" lines
calibrate the two: the offset is the smallest difference between a line's arrival and the counter
it carries, so a latency is at most the pipe's quickest delivery too high, never too low.

    key_latency.py [--settle SECONDS] PRESSES LAUNCHER LOADER PROGRAM [PROGRAM ...]

PROGRAM is the program's path, then any arguments after "latency PRESSES" (one word, the parts
separated by spaces: "bench_baseline.exe keystates"). Each press comes SECONDS (default 0.3) plus
up to one 60 Hz frame after its program has said it has the focus: a program's work at activation
(the framework reads every key's state then) is over by then, so the presses show the steady path
from key to hook. Gives each program PRESSES
presses. Prints, per program, "program NAME", "calibration_offset_ms X"
and "latency KIND median_ms p90_ms p99_ms count" per hook kind; then, for every program after the
first and every kind of it, "ratio KIND FIRST_KIND median_ratio" of its median to the first
program's.
"""
import ctypes
import os
import queue
import random
import subprocess
import sys
import threading
import time

XK_SPACE = 0x20
# Generous: a loaded machine stretches a program's start and a focus change.
START_SECONDS = 120.0
EVENT_SECONDS = 30.0
# A press not seen by then is taken for lost (Wine's focus can still be moving): let go and made
# again, not counted.
LOST_PRESS_SECONDS = 5.0

# The program that said last that its window gained the keyboard focus (None: none has it).
focus_owner = None
focus_owner_since = 0.0
# Every program started.
running = []


def raw_now():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW)


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    # Nearest rank: the smallest value with at least p percent at or below it.
    rank = max(1, -(-len(ordered) * p // 100))
    return ordered[int(rank) - 1]


class Program:
    """One running benchmark program: its output lines, each with its arrival time, read by a
    thread of its own so that no program's pipe fills while another is being driven."""

    def __init__(self, launcher, loader, command, presses):
        path, *arguments = command.split()
        self.name = " ".join([os.path.basename(path)] + arguments)
        self.child = subprocess.Popen([launcher, loader, path, "latency", str(presses)] + arguments,
                                      stdout=subprocess.PIPE, stdin=subprocess.PIPE, bufsize=0)
        self.lines = queue.Queue()
        self.frequency = None
        self.offset = None
        self.latencies = {}
        # The number of the program's next press (it counts its releases), and the presses that
        # did not arrive.
        self.next_press = 1
        self.lost = 0
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.child.stdout:
            self.lines.put((raw_now(), line.decode(errors="replace").split()))
        self.lines.put((raw_now(), None))

    def next_line(self, seconds=EVENT_SECONDS, quiet_is_fine=False):
        try:
            arrived, words = self.lines.get(timeout=seconds)
        except queue.Empty:
            if quiet_is_fine:
                return None, None
            sys.exit("key_latency: %s said nothing for %.0f s (%s)" %
                     (self.name, seconds, what_the_others_said(self)))
        if words is None:
            sys.exit("key_latency: %s ended early" % self.name)
        if words[:1] == ["released"]:
            self.next_press = int(words[1]) + 1
        if words[:1] == ["focus"]:
            # One window of the desktop has the focus: the latest to say it gained it (the one
            # that lost it may say so later).
            # The programs' lines are read in turns: the time of arrival orders them.
            global focus_owner, focus_owner_since
            if words[1:2] == ["1"] and arrived > focus_owner_since:
                focus_owner, focus_owner_since = self, arrived
            elif words[1:2] == ["0"] and focus_owner is self and arrived > focus_owner_since:
                focus_owner = None
        return arrived, words

    def wait_ready(self):
        while True:
            arrived, words = self.next_line(START_SECONDS)
            if words[:1] == ["ready"]:
                break
            if words[:1] == ["clock"]:
                self.frequency = float(words[2])
                difference = arrived - int(words[1]) / self.frequency
                self.offset = difference if self.offset is None else min(self.offset, difference)
        if self.offset is None:
            sys.exit("key_latency: no clock line from %s" % self.name)



def what_the_others_said(program):
    """For a report: whom the focus is with, and the lines the other programs have said since."""
    said = ["focus with %s" % (focus_owner.name if focus_owner is not None else "none")]
    for other in running:
        if other is not program:
            lines = []
            while not other.lines.empty():
                words = other.lines.get()[1]
                lines.append(" ".join(words) if words is not None else "(ended)")
            said.append("%s: %s" % (other.name, "; ".join(lines) if lines else "nothing"))
    return ", ".join(said)


def give_focus(program, programs):
    """Gives the program the keyboard focus and returns once it says it has it; the request is
    repeated while it has not said so."""
    deadline = time.monotonic() + EVENT_SECONDS
    while focus_owner is not program:
        if time.monotonic() > deadline:
            sys.exit("key_latency: %s did not get the keyboard focus in %.0f s" %
                     (program.name, EVENT_SECONDS))
        program.child.stdin.write(b"focus\n")
        program.child.stdin.flush()
        # Whatever each program says within the next second.
        answer_by = time.monotonic() + 1.0
        while time.monotonic() < answer_by and focus_owner is not program:
            for each in programs:
                each.next_line(0.02, quiet_is_fine=True)


def press_once(program, programs, settle, display, keycode, x11, xtst):
    """One press of the space bar for the program, with the focus given to it first; records its
    latencies and returns True, or False when the press did not arrive within LOST_PRESS_SECONDS
    (then it is let go and nothing is recorded)."""
    if len(programs) > 1 or program.next_press == 1:
        give_focus(program, programs)
    # Spread the presses over the phase of the program's steps and frames.
    time.sleep(settle + random.random() * 0.0167)
    expected = {"raw"} if "baseline" in program.name else {"step", "frame", "event"}
    press = program.next_press
    seen = {}
    pressed_at = raw_now()
    xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
    x11.XFlush(display)
    deadline = time.monotonic() + LOST_PRESS_SECONDS
    while set(seen) != expected and time.monotonic() < deadline:
        _, words = program.next_line(max(0.0, deadline - time.monotonic()), quiet_is_fine=True)
        if words is not None and words[:1] == ["seen"] and int(words[1]) == press:
            seen[words[2]] = int(words[3]) / program.frequency + program.offset
    xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
    x11.XFlush(display)
    # A press the program saw is let go by a "released" line; a lost one has none.
    deadline = time.monotonic() + LOST_PRESS_SECONDS
    while program.next_press == press and time.monotonic() < deadline:
        program.next_line(max(0.0, deadline - time.monotonic()), quiet_is_fine=True)
    if set(seen) != expected or program.next_press == press:
        return False
    for kind, seen_at in seen.items():
        program.latencies.setdefault(kind, []).append((seen_at - pressed_at) * 1000.0)
    return True


def main():
    arguments = sys.argv[1:]
    settle = 0.3
    if arguments[:1] == ["--settle"]:
        settle = float(arguments[1])
        arguments = arguments[2:]
    presses, launcher, loader = int(arguments[0]), arguments[1], arguments[2]
    paths = arguments[3:]
    if not paths:
        sys.exit(__doc__)
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("key_latency: no X display")
    keycode = x11.XKeysymToKeycode(display, XK_SPACE)

    # One at a time: each calibrates while it is the only one starting.
    programs = []
    for path in paths:
        # Room for presses that get lost; the harness closes the programs when it is done.
        program = Program(launcher, loader, path, 2 * presses + 20)
        running.append(program)
        program.wait_ready()
        programs.append(program)

    for round_number in range(1, presses + 1):
        for program in programs:
            while not press_once(program, programs, settle, display, keycode, x11, xtst):
                program.lost += 1
                # Whatever the programs said, the press went elsewhere: ask for the focus again.
                global focus_owner
                focus_owner = None
        if round_number % 40 == 0:
            print("key_latency: %d of %d presses each (lost and made again: %s)" %
                  (round_number, presses, ", ".join(str(p.lost) for p in programs)),
                  file=sys.stderr, flush=True)
    for program in programs:
        program.child.stdin.write(b"close\n")
        program.child.stdin.flush()
    for program in programs:
        program.child.wait(timeout=START_SECONDS)

    medians = []
    for program in programs:
        print("program %s" % program.name)
        print("calibration_offset_ms %.3f" % (program.offset * 1000.0))
        print("presses_lost_and_made_again %d" % program.lost)
        kinds = {}
        for kind in ("raw", "step", "frame", "event"):
            if kind in program.latencies:
                values = program.latencies[kind]
                kinds[kind] = percentile(values, 50)
                print("latency %s %.2f %.2f %.2f %d" % (kind, kinds[kind], percentile(values, 90),
                                                        percentile(values, 99), len(values)))
        medians.append(kinds)
    first = medians[0]
    for kinds in medians[1:]:
        for kind, median in kinds.items():
            for first_kind, first_median in first.items():
                if first_median > 0:
                    print("ratio %s %s %.3f" % (kind, first_kind, median / first_median))


if __name__ == "__main__":
    main()
