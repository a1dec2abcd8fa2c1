"""Plumbing of the input tests: the input probe started in a mode, its window and the lines it
prints (one event a line, on its standard output), and its client area."""


def start(session, path, mode, env=None):
    """Starts the probe in mode, waits for its window and its first line, and returns the program
    and its window's id."""
    probe = session.start(path, arguments=[mode], env=env)
    window = probe.wait_window("Input probe")
    probe.wait_line("^ready")
    probe.wait_frames(2)
    return probe, window


def client_area(display):
    """The probe's client area as the framework's placement puts it: (left, top, width,
    height)."""
    screen_w, screen_h = display
    width, height = screen_w // 2, screen_h // 2
    return (screen_w - width) // 2, (screen_h - height) // 2, width, height


def last(probe, pattern):
    """The probe's last line matching pattern, or an empty string."""
    found = probe.matching(pattern)
    return found[-1] if found else ""
