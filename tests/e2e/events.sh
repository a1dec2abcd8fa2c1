# The event logger driven from outside: a key with its scan code and modifiers, typed text, the
# pointer entering, moving and clicking, the wheel, a move and a size from a second process,
# maximise, minimise and restore by system command, and a close request; each as the line the
# logger prints, with its fields. The window opens at the logger's own 640 x 480, centred.
#   events.sh Events.exe message_sender.exe
source "$(dirname "$0")/probe_lib.sh"
SENDER=${2:?usage: $0 Events.exe message_sender.exe}

send() {
  "$E2E_WINE_RUN" "$E2E_LOADER" "$SENDER" class:GL3ApplicationWindowClass "$@" </dev/null ||
    e2e_fail "the message sender failed: $*"
}

# Waits for a line matching $1 printed after line $2 of the log; fails with the log's tail.
wait_after() {
  local pattern=$1 after=$2 deadline=$((SECONDS + E2E_CHANGE_SECONDS))
  # The program's standard output is in text mode: its lines end in CR LF.
  until tail -n +"$((after + 1))" "$PROBE_OUT" | tr -d '\r' | grep -q -E "$pattern"; do
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail_ended "before the logger printed \"$pattern\""
    if [ "$SECONDS" -ge "$deadline" ]; then
      tail -n 30 "$PROBE_OUT" >&2
      e2e_fail "the logger printed no \"$pattern\" within $E2E_CHANGE_SECONDS s"
    fi
    sleep 0.02
  done
}
lines() { wc -l <"$PROBE_OUT"; }

e2e_release_input
# Outside the window, so that its entry is one of the test's.
xdotool mousemove 5 5
: >"$PROBE_OUT"
env WINEDEBUG=-all,trace+wgl,$VELMORA_BOX_TRACE "$E2E_WINE_RUN" "$E2E_LOADER" "$E2E_PROGRAM" \
  >"$PROBE_OUT" 2>"$E2E_TRACE" </dev/null &
E2E_PID=$!
e2e_started "$E2E_PID" "$E2E_PROGRAM"
e2e_wait_window "Event logger" >/dev/null
read -r screen_w screen_h < <(e2e_screen_size)
left=$(((screen_w - 640) / 2))
top=$(((screen_h - 480) / 2))
wait_after "^ready 640x480 at $left,$top scale 1.00\$" 0
wait_after "^focus 1\$" 0

# A key: its virtual key, scan code and the Shift held with it; the character it types.
mark=$(lines)
xdotool keydown Shift_L key a keyup Shift_L
wait_after "^key vk=0x41 scan=0x001E down mods=shift\+" "$mark"
wait_after "^text U\+0041\$" "$mark"
wait_after "^key vk=0x41 scan=0x001E up " "$mark"

# The pointer comes in, moves, clicks and turns the wheel.
mark=$(lines)
xdotool mousemove $((left + 100)) $((top + 50))
wait_after "^enter\$" "$mark"
wait_after "^pointer 100,50\$" "$mark"
xdotool click 1
wait_after "^button left down at 100,50\$" "$mark"
wait_after "^button left up at 100,50\$" "$mark"
xdotool click 4
wait_after "^scroll 0.00 1.00\$" "$mark"
xdotool mousemove 5 5
wait_after "^leave\$" "$mark"

# Moved and sized by another program: the client's new corner and size.
read -r _ _ outer_w outer_h < <(e2e_geometry "$(e2e_wait_window "Event logger")")
mark=$(lines)
send place 100 80 $((outer_w + 160)) $((outer_h + 120))
wait_after "^resize 800x600 scale 1.00\$" "$mark"
wait_after "^move [0-9]+,[0-9]+\$" "$mark"

# Maximise, minimise, restore (to maximised), restore.
mark=$(lines)
send message 0x0112 0xF030 0
wait_after "^maximize 1\$" "$mark"
send message 0x0112 0xF020 0
wait_after "^minimize 1\$" "$mark"
send message 0x0112 0xF120 0
wait_after "^minimize 0\$" "$mark"
send message 0x0112 0xF120 0
wait_after "^maximize 0\$" "$mark"

# Another program asks it to close: the request is printed and the logger ends with 0.
mark=$(lines)
send post 0x0010 0 0
wait_after "^close request\$" "$mark"
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "the logger ended with $E2E_STATUS"
echo "PASS: the logger printed $(lines) lines of events with their fields"
