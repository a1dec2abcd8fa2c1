# Activation as the platform has it. Another program sends and then posts WM_ACTIVATE (WA_INACTIVE)
# to the demo in front: its frames go on and Escape still ends it with exit code 0. Two demos: the
# Escape that ends the one in front is still held when the other becomes active, which takes it for
# no press and goes on until an Escape of its own. The second argument is the message sender.
source "$(dirname "$0")/lib.sh"
E2E_SENDER=${2:?usage: $0 path/to/Demo.exe path/to/message_sender.exe}
E2E_TITLE="OpenGL 4.5 Framework Demo"

e2e_start_demo
first=$(e2e_wait_window "$E2E_TITLE")
e2e_wait_frames 3
for how in message post; do
  "$E2E_LOADER" "$E2E_SENDER" "class:GL3ApplicationWindowClass" "$how" 0x0006 0 0 </dev/null >/dev/null 2>&1 ||
    e2e_fail "the message sender could not $how WM_ACTIVATE to the demo"
  # Frames after the sender has ended; none would come to a demo that believed it.
  e2e_wait_frames 10
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail_ended "after a foreign deactivation ($how)"
done

# The second demo, shown in front of the first.
second_trace="$PWD/$E2E_NAME-second-wgl.log"
WINEDEBUG=-all,trace+wgl "$E2E_WINE_RUN" "$E2E_LOADER" "$E2E_PROGRAM" >/dev/null \
  2>"$second_trace" </dev/null &
second_pid=$!
e2e_started "$second_pid" "$E2E_PROGRAM"
deadline=$((SECONDS + E2E_WINDOW_SECONDS))
second=""
while [ -z "$second" ]; do
  second=$(xdotool search --onlyvisible --name "^$E2E_TITLE\$" 2>/dev/null | grep -vx "$first" |
    head -n 1 || true)
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the second demo showed no window"
  kill -0 "$second_pid" 2>/dev/null || e2e_fail "the second demo ended before it showed a window"
  sleep 0.1
done
xdotool windowfocus --sync "$second"
# Its frames have begun: it is active.
deadline=$((SECONDS + E2E_CHANGE_SECONDS))
until [ "$(grep -c wglSwapBuffers "$second_trace" 2>/dev/null || true)" -ge 3 ]; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the second demo presented no frames"
  sleep 0.1
done

# Escape ends the demo in front; still held, the key goes with the focus to the first demo.
xdotool keydown Escape
deadline=$((SECONDS + E2E_EXIT_SECONDS))
while kill -0 "$second_pid" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the second demo did not end on Escape"
  sleep 0.1
done
second_status=0
wait "$second_pid" || second_status=$?
[ "$second_status" -eq 0 ] || e2e_fail "the second demo ended with exit code $second_status"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail_ended "on the Escape that ended the second demo"
xdotool windowfocus --sync "$first" 2>/dev/null ||
  e2e_fail "the first demo's window was gone after the Escape that ended the second demo"
# The first demo's steps see Escape held through its activation, and then let go.
e2e_steps_see_keys
e2e_wait_frames 10
xdotool keyup Escape
e2e_steps_see_keys
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail_ended "with the Escape held through its activation"

e2e_escape_and_expect_exit_zero
echo "PASS: frames went on after a foreign deactivation sent and posted; one Escape ended one demo"
