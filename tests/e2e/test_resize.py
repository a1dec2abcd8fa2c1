"""The resizable triangle example sized from outside on an unmanaged display, where Wine places and
frames its windows as Windows does: SetWindowPos from a second process (the message sender),
maximise and restore by system command, full screen and back by Alt+Enter. The title shows the
size onResize saw last; after each change the cleared colour covers the whole new client area and
the window's frame is exactly where it was for the same size before."""

import re

import harness
from harness import CLEAR_COLOUR, fail, wait_for


def size_title(width, height):
    return f"Triangle - {width} x {height} at 100% - .*"


def test_resize(session, display, program_path, sender_path):
    def send(*arguments):
        # From a second process to the framework's window, found by its class.
        session.sender(sender_path, "class:GL3ApplicationWindowClass", *arguments)

    demo = session.start(program_path)
    window = demo.wait_window(size_title(960, 540))
    screen_w, screen_h = display
    x0, y0, w0, h0 = harness.geometry(window)
    # The frame around the client area: borders and caption, from the start's known client place.
    border = (screen_w - 960) // 2 - x0
    caption = (screen_h - 540) // 2 - y0
    frame_w, frame_h = w0 - 960, h0 - 540
    if not (border > 0 and caption > border):
        fail(f"window at ({x0}, {y0}) size {w0}x{h0} does not frame a centred 960 x 540 client")
    demo.expect_cleared_client(960, 540, x0 + border, y0 + caption)

    seen = ["960 x 540"]
    for cw, ch, ox, oy in ((800, 600, 100, 80), (1200, 700, 300, 150), (321, 123, 40, 60)):
        send("place", str(ox), str(oy), str(cw + frame_w), str(ch + frame_h))
        demo.wait_window(size_title(cw, ch))
        demo.expect_geometry(size_title(cw, ch), (ox, oy, cw + frame_w, ch + frame_h), framed=True)
        demo.expect_cleared_client(cw, ch, ox + border, oy + caption)
        seen.append(f"{cw} x {ch}")
    # The last place, as the sender set it and the check above saw it.
    last = (ox, oy, cw + frame_w, ch + frame_h)

    # Maximise and restore, as the window menu does.
    send("message", "0x0112", "0xF030", "0")
    titles = []

    def maximised():
        titles[:] = [harness.window_name(demo.wait_window("Triangle - .*"))]
        size = re.match(r"^Triangle - (\d+) x (\d+) ", titles[0])
        return size and int(size.group(1)) > 1200 and size

    size = wait_for(maximised, lambda: f"maximised, the title says \"{titles[0]}\"", interval=0.1)
    seen.append(f"{size.group(1)} x {size.group(2)}")
    send("message", "0x0112", "0xF120", "0")
    demo.wait_window(size_title(321, 123))
    demo.expect_geometry(size_title(321, 123), last, framed=True)
    seen.append("321 x 123")

    # Full screen and back: the same frame at the same place, the same client size.
    demo.hold_key("Alt_L", "Return")
    demo.wait_window(size_title(screen_w, screen_h))
    demo.wait_frames(3)
    shot = session.screenshot("full")
    shot.expect(0, 0, CLEAR_COLOUR)
    shot.expect(screen_w - 1, screen_h - 1, CLEAR_COLOUR)
    seen.append(f"{screen_w} x {screen_h}")
    demo.hold_key("Alt_L", "Return")
    demo.wait_window(size_title(321, 123))
    demo.expect_geometry(size_title(321, 123), last, framed=True)
    demo.expect_cleared_client(321, 123, last[0] + border, last[1] + caption)
    seen.append("321 x 123")

    demo.escape_and_expect_exit_zero()
    print(f"PASS: onResize saw {', '.join(seen)}; the cleared colour filled each client area; "
          f"full screen and back kept the frame")
