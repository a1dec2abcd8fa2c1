# Taps between snapshots: a key held 5 ms and a click held 5 ms, shorter than one update step, are
# each seen by the tap queries every time, 10 times in 10, while every frame of the program takes
# about 8 ms of the processor.
source "$(dirname "$0")/probe_lib.sh"

probe_start taps
probe_client_area
xdotool mousemove $((CLIENT_LEFT + CLIENT_W / 2)) $((CLIENT_TOP + CLIENT_H / 2))

for i in $(seq 10); do
  xdotool keydown space
  sleep 0.005
  xdotool keyup space
  probe_wait_line "^tap key " "$i"
done
for i in $(seq 10); do
  xdotool mousedown 1
  sleep 0.005
  xdotool mouseup 1
  probe_wait_line "^tap button " "$i"
done
# No tap seen twice: the taps are latched for one step only.
e2e_wait_frames 5
keys=$(probe_count "^tap key ")
buttons=$(probe_count "^tap button ")
[ "$keys" -eq 10 ] && [ "$buttons" -eq 10 ] ||
  e2e_fail "10 key taps and 10 clicks were seen as $keys and $buttons taps"

e2e_escape_and_expect_exit_zero
echo "PASS: 10 of 10 key taps and 10 of 10 clicks of 5 ms seen"
