# Wait mode as a person meets it (tests/e2e/wait_tool.cpp): idle and active, the tool uses almost no
# processor time (read from /proc over 10 s); a key is answered in the frame it wakes; a worker
# thread's wakeUp ends a wait no message would have ended. Escape ends the tool with exit code 0.
source "$(dirname "$0")/lib.sh"

# The processor time the tool may use in 10 idle seconds: 2% of one core.
IDLE_SECONDS=10
IDLE_LIMIT_PERCENT=2
GREEN="0,255,0"
RED="255,0,0"

# Waits until the client centre of a fresh screenshot shows colour $1; fails after the change limit.
expect_centre_colour() {
  local colour=$1 deadline=$((SECONDS + E2E_CHANGE_SECONDS)) shot
  while :; do
    shot=$(e2e_screenshot centre)
    e2e_same_colour "$(e2e_pixel "$shot" "$centre_x" "$centre_y")" "$colour" && return 0
    [ "$SECONDS" -lt "$deadline" ] ||
      e2e_fail "the centre is $(e2e_pixel "$shot" "$centre_x" "$centre_y"), expected $colour"
    sleep 0.1
  done
}

e2e_start_demo
e2e_wait_window "Wait Tool" >/dev/null
read -r screen_w screen_h < <(e2e_screen_size)
centre_x=$((screen_w / 2))
centre_y=$((screen_h / 2))
expect_centre_colour "$E2E_CLEAR_COLOUR"

pid=$(e2e_program_pid)

# Idle: the pointer is away from the window and nothing is pressed. The start's frames are over
# once a second goes by without one.
while :; do
  before=$(e2e_frames)
  sleep 1
  [ "$(e2e_frames)" -eq "$before" ] && break
done
ticks_per_second=$(getconf CLK_TCK)
frames_before=$(e2e_frames)
ticks_before=$(e2e_cpu_ticks "$pid")
sleep "$IDLE_SECONDS"
ticks_after=$(e2e_cpu_ticks "$pid")
idle_frames=$(($(e2e_frames) - frames_before))
used=$((ticks_after - ticks_before))
# used / ticks_per_second / IDLE_SECONDS < IDLE_LIMIT_PERCENT / 100, in integers.
[ $((used * 100)) -lt $((IDLE_LIMIT_PERCENT * ticks_per_second * IDLE_SECONDS)) ] ||
  e2e_fail "the idle tool used $used ticks (of $ticks_per_second a second) in $IDLE_SECONDS s"
idle_percent=$(awk -v u="$used" -v t="$ticks_per_second" -v s="$IDLE_SECONDS" \
  'BEGIN { printf "%.2f", 100 * u / t / s }')

# A key wakes the loop, and the frame it wakes sees it.
frames=$(e2e_frames)
xdotool keydown g
e2e_wait_frames 1
shot=$(e2e_screenshot key)
xdotool keyup g
e2e_expect_pixel "$shot" "$centre_x" "$centre_y" "$GREEN"
until_release=$(($(e2e_frames) - frames))

# W starts the worker; once the key's own frames are over, only its wakeUp runs another frame.
e2e_hold_key w
expect_centre_colour "$RED"

# The pointer comes to rest over the window, which asks for leave tracking: the platform's
# tracking timer and hit tests that follow are no events, so no frame runs.
# The move's own frames are over within a second; a tool woken by the upkeep never settles, and
# the count below shows it.
xdotool mousemove "$centre_x" "$centre_y"
for _ in 1 2 3 4 5; do
  before=$(e2e_frames)
  sleep 1
  [ "$(e2e_frames)" -eq "$before" ] && break
done
frames_before=$(e2e_frames)
sleep "$IDLE_SECONDS"
resting_frames=$(($(e2e_frames) - frames_before))
[ "$resting_frames" -eq 0 ] ||
  e2e_fail "$resting_frames frames ran in $IDLE_SECONDS s with the pointer resting over the window"

e2e_escape_and_expect_exit_zero
echo "PASS: idle $IDLE_SECONDS s: ${idle_percent}% of a core, $idle_frames frames; pointer resting over the window $IDLE_SECONDS s: 0 frames; G answered by the first frame after its press ($until_release frames until its release, key repeats included); the worker's wakeUp drew red"
