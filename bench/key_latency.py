#!/usr/bin/env python3
"""Key-to-hook latency of a benchmark program under Wine: presses the space bar through XTest,
stamped with CLOCK_MONOTONIC_RAW, and reads from the program's standard output the performance
counter at which each of its hooks first saw the press. Wine's counter runs on the same host clock;
the program's "clock" lines calibrate the two: the offset is the smallest difference between a
line's arrival and the counter it carries, so a latency is at most the pipe's quickest delivery too
high, never too low.

    key_latency.py PRESSES LAUNCHER LOADER PROGRAM.exe

Prints "latency KIND median_ms p90_ms p99_ms count" per hook kind and "calibration_offset_ms X".
"""
import ctypes
import random
import subprocess
import sys
import time

XK_SPACE = 0x20


def raw_now():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW)


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    # Nearest rank: the smallest value with at least p percent at or below it.
    rank = max(1, -(-len(ordered) * p // 100))
    return ordered[int(rank) - 1]


def main():
    presses, launcher, loader, program = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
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

    child = subprocess.Popen([launcher, loader, program, "latency", str(presses)],
                             stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, bufsize=0)
    lines = child.stdout

    def read_line():
        line = lines.readline()
        if not line:
            sys.exit("key_latency: the program ended early")
        return raw_now(), line.decode(errors="replace").split()

    offset = None
    while True:
        arrived, words = read_line()
        if words[:1] == ["ready"]:
            break
        if words[:1] == ["clock"]:
            frequency = float(words[2])
            difference = arrived - int(words[1]) / frequency
            offset = difference if offset is None else min(offset, difference)
    if offset is None:
        sys.exit("key_latency: no clock line")

    latencies = {}
    for press in range(1, presses + 1):
        # Spread the presses over the phase of the program's steps and frames.
        time.sleep(0.05 + random.random() * 0.0167)
        xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
        x11.XFlush(display)
        pressed_at = raw_now()
        kinds = set()
        expected = {"raw"} if "baseline" in program else {"step", "frame", "event"}
        while kinds != expected:
            _, words = read_line()
            if words[:1] == ["seen"] and int(words[1]) == press:
                kinds.add(words[2])
                seen_at = int(words[3]) / frequency + offset
                latencies.setdefault(words[2], []).append((seen_at - pressed_at) * 1000.0)
        xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
        x11.XFlush(display)
        while True:
            _, words = read_line()
            if words[:1] == ["released"]:
                break
    child.wait(timeout=60)
    print("calibration_offset_ms %.3f" % (offset * 1000.0))
    for kind in ("raw", "step", "frame", "event"):
        if kind in latencies:
            values = latencies[kind]
            print("latency %s %.2f %.2f %.2f %d" % (kind, percentile(values, 50), percentile(values, 90),
                                                    percentile(values, 99), len(values)))


if __name__ == "__main__":
    main()
