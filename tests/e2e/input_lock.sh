# The locked mouse: 30 relative moves of 100 counts give exactly 3000 counts of motion, none lost at
# an edge and none added by the re-centring, with the pointer inside the client area after each;
# focus given to another window lets the lock go and frees the pointer, focus given back has the
# framework take the lock again.
source "$(dirname "$0")/probe_lib.sh"

other=""
other_cleanup() {
  if [ -n "$other" ]; then kill "$other" 2>/dev/null || true; fi
}
E2E_EXTRA_CLEANUP=other_cleanup

probe_start lock
probe_wait_line "^locked 1"
probe_client_area

pointer_inside() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  POINTER="$X,$Y"
  [ "$X" -ge "$CLIENT_LEFT" ] && [ "$X" -lt $((CLIENT_LEFT + CLIENT_W)) ] &&
    [ "$Y" -ge "$CLIENT_TOP" ] && [ "$Y" -lt $((CLIENT_TOP + CLIENT_H)) ]
}

# Waits for the pointer to rest at the client area's centre, where the lock brings it, and for
# frames after that: the lock counts motion from there on.
wait_pointer_centred() {
  local deadline=$((SECONDS + E2E_CHANGE_SECONDS)) X Y SCREEN WINDOW
  while :; do
    eval "$(xdotool getmouselocation --shell)"
    [ "$X" -eq $((CLIENT_LEFT + CLIENT_W / 2)) ] && [ "$Y" -eq $((CLIENT_TOP + CLIENT_H / 2)) ] && break
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the pointer rests at $X,$Y, not at the client area's centre"
    sleep 0.02
  done
  e2e_wait_frames 3
}

motion_x() {
  local line
  line=$(probe_last "^motion ")
  echo "${line:+$(echo "$line" | cut -d' ' -f2)}" | sed 's/^$/0/'
}

wait_pointer_centred
start=$(motion_x)
[ "$start" -eq 0 ] || e2e_fail "taking the lock showed as $start counts of motion"
# Each move waits for the program to have counted it: a move lost at an edge fails here.
for i in $(seq 30); do
  xdotool mousemove_relative -- 100 0
  deadline=$((SECONDS + E2E_CHANGE_SECONDS))
  while [ "$(motion_x)" -lt $((start + i * 100)) ]; do
    [ "$SECONDS" -lt "$deadline" ] ||
      e2e_fail "after move $i the program counted $(($(motion_x) - start)) of $((i * 100)); pointer at $(xdotool getmouselocation)"
    sleep 0.01
  done
  pointer_inside || e2e_fail "after move $i the pointer is at $POINTER, outside the client area"
done
# Frames enough for a late count (a re-centring taken for motion) to show.
e2e_wait_frames 10
total=$(($(motion_x) - start))
[ "$total" -eq 3000 ] || e2e_fail "30 moves of 100 counts gave $total counts, expected 3000"

# Another window takes the focus: the program is deactivated and lets the cursor go.
xmessage -geometry +0+0 "another window" &
other=$!
other_window=""
for _ in $(seq 300); do
  other_window=$(xdotool search --onlyvisible --name "^xmessage\$" 2>/dev/null | head -n 1 || true)
  [ -n "$other_window" ] && break
  sleep 0.1
done
[ -n "$other_window" ] || e2e_fail "the other window did not show"
xdotool windowfocus "$other_window"
probe_wait_line "^active 0"
probe_wait_line "^locked 0"
# Away from both windows: the pointer over the other window could hand it the focus again.
read -r screen_w screen_h < <(e2e_screen_size)
xdotool mousemove $((screen_w - 5)) $((screen_h - 5))
pointer_inside && e2e_fail "the pointer was kept inside after deactivation"

# The other window goes and the focus comes back: activated again, the framework takes the lock
# again. (Wine then does not yet confine or move the pointer for a window focused this way from
# outside; the program keeps asking every frame.)
other_cleanup
other=""
xdotool windowfocus "$PROBE_WINDOW"
probe_wait_line "^active 1" 2
probe_wait_line "^locked 1" 2

e2e_escape_and_expect_exit_zero
echo "PASS: 30 moves of 100 counts gave $total counts inside the client area; the lock was let go on deactivation and taken again on activation"
