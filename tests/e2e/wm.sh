# The resizable triangle example under a window manager (icewm, on a display of the test's own, with
# Wine's windows managed): it takes keys right after it starts, the manager resizes it (xdotool
# windowsize, which unmanaged Wine ignores), maximises and restores it; the title shows the size
# onResize saw last, and the cleared colour fills each new client area.
source "$(dirname "$0")/lib.sh"

e2e_own_desktop icewm

# Waits for the title to report client size $1 x $2 (at 100%); prints the window's id.
wait_size() {
  e2e_wait_window "Triangle - $1 x $2 at 100% - .*"
}

# The client size in the title of window $1, "w h".
title_size() {
  local title
  title=$(xdotool getwindowname "$1")
  [[ "$title" =~ ^Triangle\ -\ ([0-9]+)\ x\ ([0-9]+)\  ]] || e2e_fail "title \"$title\""
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# The managed X window holds the client area and the client edge the framework's style draws. Wine
# 10's 64-bit programs leave the edge out of the X window once the manager has resized it, a moment
# after the client has its new size: the X window is read once it stays the same over frames, and
# the test's output says when the edge changed.
edge=""
settled_geometry() {
  local before="" after deadline=$((SECONDS + E2E_CHANGE_SECONDS))
  after=$(e2e_geometry "$1")
  while [ "$before" != "$after" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the managed window kept changing: $before, $after"
    before=$after
    e2e_wait_frames 3
    after=$(e2e_geometry "$1")
  done
  echo "$after"
}

# The client area of $2 x $3 of window $1 (its X window, less the edge) shows the clear colour in
# its corners.
expect_cleared_client() {
  local x y w h
  read -r x y w h < <(settled_geometry "$1")
  [ "$((w - $2))" -ge 0 ] && [ "$((h - $3))" -eq "$((w - $2))" ] ||
    e2e_fail "the managed window is ${w}x$h for a $2 x $3 client"
  [ -z "$edge" ] || [ "$edge" -eq "$((w - $2))" ] ||
    echo "note: the managed X window now has an edge of $((w - $2)) px around the client, not $edge"
  edge=$((w - $2))
  e2e_expect_cleared_client "$2" "$3" $((x + edge / 2)) $((y + edge / 2))
}

# Keys right after the start: Escape as soon as the window shows.
e2e_start_demo
wait_size 960 540 >/dev/null
e2e_escape_and_expect_exit_zero

e2e_start_demo
window=$(wait_size 960 540)
expect_cleared_client "$window" 960 540

seen=("960 x 540")
for size in "800 600" "1280 720" "400 300"; do
  read -r cw ch <<<"$size"
  xdotool windowsize "$window" $((cw + edge)) $((ch + edge))
  window=$(wait_size "$cw" "$ch")
  expect_cleared_client "$window" "$cw" "$ch"
  seen+=("$cw x $ch")
done

# The manager's maximise key, then the same key again to restore.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key alt+F10
deadline=$((SECONDS + E2E_CHANGE_SECONDS))
while :; do
  read -r mw mh < <(title_size "$window")
  [ "${mw:-0}" -gt 400 ] && [ "${mh:-0}" -gt 300 ] && break
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "alt+F10 did not maximise the window"
  sleep 0.1
done
# The title follows the maximised size within a second or two: it is taken once it matches the
# settled X window less the edge.
deadline=$((SECONDS + E2E_CHANGE_SECONDS))
while :; do
  read -r _ _ xw xh < <(settled_geometry "$window")
  read -r mw mh < <(title_size "$window")
  [ "$((xw - mw))" -eq "$edge" ] && [ "$((xh - mh))" -eq "$edge" ] && break
  [ "$SECONDS" -lt "$deadline" ] ||
    e2e_fail "maximised, the managed window is ${xw}x$xh for a $mw x $mh client"
  sleep 0.1
done
expect_cleared_client "$window" "$mw" "$mh"
seen+=("$mw x $mh")
xdotool key alt+F10
window=$(wait_size 400 300)
expect_cleared_client "$window" 400 300
seen+=("400 x 300")

e2e_escape_and_expect_exit_zero
echo "PASS: Escape seen right after the start; onResize saw $(IFS=,; echo "${seen[*]}" | sed 's/,/, /g'); the cleared colour filled each client area"
