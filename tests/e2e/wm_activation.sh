# Activation under a window manager (icewm, on a display of the test's own, with Wine's windows
# managed). A real switch to another program's window stops the demo's frames and leaves it next to
# no processor time; coming back resumes them. Minimised, with another window in front, and then
# shown again without activation (SW_SHOWNOACTIVATE, as a taskbar preview restores a window), it
# runs no frames either while it is not the active window. The second argument is the message
# sender.
source "$(dirname "$0")/lib.sh"
E2E_SENDER=${2:?usage: $0 path/to/Demo.exe path/to/message_sender.exe}
E2E_TITLE="OpenGL 4.5 Framework Demo"
OTHER_TITLE="velmora other window"
# What the inactive demo may use while it waits: 5% of one core over 5 s. Rendering flat out takes
# a whole core or more.
IDLE_SECONDS=5
IDLE_LIMIT_PERCENT=5

e2e_own_desktop icewm

# Another program's window, an X client of its own.
xmessage -title "$OTHER_TITLE" "another program" >/dev/null 2>&1 </dev/null &
other_pid=$!
E2E_EXTRA_CLEANUP="kill $other_pid 2>/dev/null"
deadline=$((SECONDS + E2E_WINDOW_SECONDS))
until xdotool search --onlyvisible --name "^$OTHER_TITLE\$" >/dev/null 2>&1; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the other program's window did not show"
  sleep 0.1
done

e2e_start_demo
demo=$(e2e_wait_window "$E2E_TITLE")
e2e_wait_frames 3
pid=$(e2e_program_pid)

# Fails unless the demo, once its last frame is over, presents no frame and uses almost no
# processor time for IDLE_SECONDS; $1 says what it follows.
expect_idle() {
  local before deadline=$((SECONDS + E2E_CHANGE_SECONDS)) frames ticks used per_second
  while :; do
    before=$(e2e_frames)
    sleep 1
    [ "$(e2e_frames)" -eq "$before" ] && break
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the demo still presents frames $1"
  done
  per_second=$(getconf CLK_TCK)
  frames=$(e2e_frames)
  ticks=$(e2e_cpu_ticks "$pid")
  sleep "$IDLE_SECONDS"
  used=$(($(e2e_cpu_ticks "$pid") - ticks))
  frames=$(($(e2e_frames) - frames))
  [ "$frames" -eq 0 ] || e2e_fail "the demo presented $frames frames in $IDLE_SECONDS s $1"
  [ $((used * 100)) -lt $((IDLE_LIMIT_PERCENT * per_second * IDLE_SECONDS)) ] ||
    e2e_fail "the demo used $used clock ticks (of $per_second a second) in $IDLE_SECONDS s $1"
  echo "$1: no frames, $used clock ticks in $IDLE_SECONDS s"
}

# The window manager's active window is the one named $1. (Wine may give a window shown again an X
# window of its own, so the name tells, not the id.)
expect_active() {
  local deadline=$((SECONDS + E2E_CHANGE_SECONDS))
  until [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] ||
      e2e_fail "the active window is \"$(xdotool getactivewindow getwindowname 2>/dev/null)\", expected \"$1\""
    sleep 0.1
  done
}

# Activates the window named $1.
activate() {
  xdotool search --onlyvisible --name "^$1\$" windowactivate --sync 2>/dev/null
  expect_active "$1"
}

activate "$OTHER_TITLE"
expect_idle "with another program's window active"
activate "$E2E_TITLE"
e2e_wait_frames 3

xdotool windowminimize --sync "$demo"
activate "$OTHER_TITLE"
expect_idle "minimised, another program's window active"
"$E2E_LOADER" "$E2E_SENDER" "class:GL3ApplicationWindowClass" show 4 </dev/null >/dev/null 2>&1 ||
  e2e_fail "the message sender could not show the demo's window"
deadline=$((SECONDS + E2E_CHANGE_SECONDS))
until xdotool search --onlyvisible --name "^$E2E_TITLE\$" >/dev/null 2>&1; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the demo's window did not show again"
  sleep 0.1
done
# icewm may give the focus to a window shown again, and then the demo is the active window after
# all and draws; the other window is activated again (a window already active stays so).
activate "$OTHER_TITLE"
expect_idle "shown again without activation, another program's window active"

activate "$E2E_TITLE"
e2e_wait_frames 3
e2e_escape_and_expect_exit_zero
echo "PASS: no frames while another window was active, switched or restored without activation"
