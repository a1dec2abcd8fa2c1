"""The shots of scripts/screenshots, which builds the programs and starts this with their paths:
    screenshots.py --work FOLDER NAME=PROGRAM...
Each shot runs its program under Wine on a desktop of its own (a new display and a copy of the
build's prefix, WINEPREFIX), with the end-to-end tests' harness, brings it to the state the
picture shows and writes docs/NAME.png. Its logs go to FOLDER. A shot that fails says why, as a
failed end-to-end test does; one that fails before its picture is taken leaves the PNG as it was.
"""

import argparse
import os
import shutil
import sys
import traceback

# The harness is the end-to-end tests' own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import harness  # noqa: E402
from harness import xdotool  # noqa: E402

DOCS = os.path.join(harness.ROOT, "docs")


def keep(session, name, shot, box=None):
    """Writes shot, or its rectangle box, to docs/NAME.png through a file of the run's own: a
    picture cut short never replaces the committed one."""
    file = session.file("-docs.png")
    shot.save(file, box)
    shutil.move(file, os.path.join(DOCS, f"{name}.png"))
    print(f"wrote docs/{name}.png", flush=True)


def size_title(width, height):
    return f"Triangle - {width} x {height} at 100% - .*"


def shot_demo(session, path):
    """The demo on the plain display: its window of half the screen, cleared, its context's
    version in the title."""
    demo = session.start(path)
    demo.wait_window(".* Framework Demo")
    demo.wait_frames(5)
    keep(session, "demo", session.screenshot())
    demo.escape_and_expect_exit_zero()


def shot_triangle(session, path):
    """The triangle example as it starts: turning by itself, its size, scale and frame time in the
    title."""
    triangle = session.start(path)
    triangle.wait_window(size_title(960, 540))
    triangle.wait_frames(30)
    keep(session, "triangle", session.screenshot())
    triangle.escape_and_expect_exit_zero()


def shot_resized(session, path):
    """The triangle example under a window manager (the desktop's icewm), sized to an 800 x 450
    client by it: the managed window alone, the manager's frame and title bar with it."""
    triangle = session.start(path)
    window = triangle.wait_window(size_title(960, 540))
    triangle.wait_frames(5)
    # The managed X window holds the client and the edge the framework's style draws around it.
    edge = harness.geometry(window)[2] - 960
    xdotool("windowsize", window, str(800 + edge), str(450 + edge))
    window = triangle.wait_window(size_title(800, 450))
    triangle.wait_frames(30)
    frame = harness.geometry(harness.outermost_window(window))
    keep(session, "resized", session.screenshot(), frame)
    triangle.escape_and_expect_exit_zero()


def shot_imgui(session, path):
    """The Dear ImGui tool: "aéz" typed into its text field and Dear ImGui's demo window shown
    (F10), the pointer away from the window."""
    harness.map_spare_keys(session, ["eacute"])
    tool = session.start(path, arguments=["--print-state"])
    state = harness.PrintedState(tool)
    tool.wait_window("Dear ImGui on velmora")
    state.expect("menu", "none")
    x, y = state.item_point("field", state.place("field")[2] // 3)
    xdotool("mousemove", str(x), str(y), "click", "1")
    state.expect("active", "field")
    xdotool("key", "a", "eacute", "z")
    state.expect("name", "aéz")
    xdotool("key", "Return")
    state.expect("active", "none")
    xdotool("mousemove", "10", "10")
    xdotool("key", "F10")
    state.expect("demo", "1")
    # In wait mode the frames the latest input asked for are on the screen once none comes for a
    # while.
    harness.wait_for(lambda: tool.quiet(2), "the tool kept presenting frames", interval=0)
    keep(session, "imgui", session.screenshot())
    # Alt+F4 closes it: the framework leaves that key to the default procedure.
    xdotool("key", "alt+F4")
    tool.expect_exit(0, "after Alt+F4")


SHOTS = {"demo": shot_demo, "triangle": shot_triangle, "resized": shot_resized,
         "imgui": shot_imgui}
MANAGERS = {"resized": "icewm"}


def take(name, path):
    """Takes one shot on a desktop of its own; whether it succeeded."""
    session = harness.Session(name, "wine")
    done = False
    try:
        harness.OwnDesktop(session, manager=MANAGERS.get(name, ""))
        SHOTS[name](session, path)
        done = True
    except harness.Failure as failure:
        print(f"FAIL: {failure}", flush=True)
    except Exception:
        traceback.print_exc()
        print("FAIL: the shot stopped with the error above", flush=True)
    finally:
        if not done:
            session.report_failure()
        session.end()
    return done


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("--work", required=True, help="the folder for the shots' logs")
    parser.add_argument("shots", nargs="+", metavar="NAME=PROGRAM")
    arguments = parser.parse_args()
    os.makedirs(arguments.work, exist_ok=True)
    os.chdir(arguments.work)
    if not os.environ.get("WINEPREFIX"):
        sys.exit("error: no WINEPREFIX: the build's prefix, which each shot's desktop copies")
    failed = []
    for shot in arguments.shots:
        name, _, path = shot.partition("=")
        if name not in SHOTS:
            sys.exit(f"error: unknown screenshot \"{name}\" ({', '.join(SHOTS)})")
        if not os.path.isfile(path):
            sys.exit(f"error: {path} was not built")
        if not take(name, path):
            failed.append(name)
    if failed:
        sys.exit(f"error: failed (see above): {' '.join(failed)}")


if __name__ == "__main__":
    main()
