# The resizable triangle example sized from outside on an unmanaged display, where Wine places and
# frames its windows as Windows does: SetWindowPos from a second process (the message sender),
# maximise and restore by system command, full screen and back by Alt+Enter. The title shows the
# size onResize saw last; after each change the cleared colour covers the whole new client area and
# the window's frame is exactly where it was for the same size before.
#   resize.sh Triangle.exe message_sender.exe
source "$(dirname "$0")/lib.sh"
SENDER=${2:?usage: $0 Triangle.exe message_sender.exe}

# Sends from a second process to the framework's window (found by its class).
send() {
  "$E2E_WINE_RUN" "$E2E_LOADER" "$SENDER" class:GL3ApplicationWindowClass "$@" </dev/null ||
    e2e_fail "the message sender failed: $*"
}

# Waits for the title to report client size $1 x $2 (at 100%); prints the window's id.
wait_size() {
  e2e_wait_window "Triangle - $1 x $2 at 100% - .*"
}

e2e_start_demo
window=$(wait_size 960 540)
read -r screen_w screen_h < <(e2e_screen_size)
read -r x0 y0 w0 h0 < <(e2e_geometry "$window")
# The frame around the client area: borders and caption, from the start's known client place.
border=$(((screen_w - 960) / 2 - x0))
caption=$(((screen_h - 540) / 2 - y0))
frame_w=$((w0 - 960))
frame_h=$((h0 - 540))
[ "$border" -gt 0 ] && [ "$caption" -gt "$border" ] ||
  e2e_fail "window at ($x0, $y0) size ${w0}x$h0 does not frame a centred 960 x 540 client"
e2e_expect_cleared_client 960 540 $((x0 + border)) $((y0 + caption))

seen=("960 x 540")
for size in "800 600 100 80" "1200 700 300 150" "321 123 40 60"; do
  read -r cw ch ox oy <<<"$size"
  send place "$ox" "$oy" $((cw + frame_w)) $((ch + frame_h))
  window=$(wait_size "$cw" "$ch")
  e2e_expect_geometry "Triangle - $cw x $ch at 100% - .*" \
    "$ox $oy $((cw + frame_w)) $((ch + frame_h))" framed
  e2e_expect_cleared_client "$cw" "$ch" $((ox + border)) $((oy + caption))
  seen+=("$cw x $ch")
done
# The last place, as the sender set it and the check above saw it.
xs=$ox ys=$oy ws=$((cw + frame_w)) hs=$((ch + frame_h))

# Maximise and restore, as the window menu does.
send message 0x0112 0xF030 0
max_title=""
deadline=$((SECONDS + E2E_CHANGE_SECONDS))
while [ "$SECONDS" -lt "$deadline" ]; do
  max_title=$(xdotool getwindowname "$(e2e_wait_window "Triangle - .*")")
  [[ "$max_title" =~ ^Triangle\ -\ ([0-9]+)\ x\ ([0-9]+)\  ]] &&
    [ "${BASH_REMATCH[1]}" -gt 1200 ] && break
  sleep 0.1
done
[[ "$max_title" =~ ^Triangle\ -\ ([0-9]+)\ x\ ([0-9]+)\  ]] && [ "${BASH_REMATCH[1]}" -gt 1200 ] ||
  e2e_fail "maximised, the title says \"$max_title\""
seen+=("${BASH_REMATCH[1]} x ${BASH_REMATCH[2]}")
send message 0x0112 0xF120 0
wait_size 321 123 >/dev/null
e2e_expect_geometry "Triangle - 321 x 123 at 100% - .*" "$xs $ys $ws $hs" framed
seen+=("321 x 123")

# Full screen and back: the same frame at the same place, the same client size.
e2e_hold_key Alt_L Return
wait_size "$screen_w" "$screen_h" >/dev/null
e2e_wait_frames 3
shot=$(e2e_screenshot full)
e2e_expect_pixel "$shot" 0 0 "$E2E_CLEAR_COLOUR"
e2e_expect_pixel "$shot" $((screen_w - 1)) $((screen_h - 1)) "$E2E_CLEAR_COLOUR"
seen+=("$screen_w x $screen_h")
e2e_hold_key Alt_L Return
wait_size 321 123 >/dev/null
e2e_expect_geometry "Triangle - 321 x 123 at 100% - .*" "$xs $ys $ws $hs" framed
e2e_expect_cleared_client 321 123 $((xs + border)) $((ys + caption))
seen+=("321 x 123")

e2e_escape_and_expect_exit_zero
echo "PASS: onResize saw $(IFS=,; echo "${seen[*]}" | sed 's/,/, /g'); the cleared colour filled each client area; full screen and back kept the frame"
