# Plumbing of the end-to-end tests: start the demo under Wine on the test display, find its windows,
# read their places and pixels, hold keys for counted frames, and collect the exit code. Sourced by
# every test with the demo executable as its first argument. Every wait is for an event, bounded by a
# limit generous on a loaded machine; when the script exits, every key and button it may have
# pressed is released and every program it started (the demo, an example, a second instance, a
# helper) is ended, by its own process id. A test that fails, however it fails, first reports what
# was on the screen: a screenshot, the visible windows with their titles, the text of the
# framework's failure box if it came up, and where the program's output and trace are.
set -euo pipefail
# shellcheck source=../../scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

E2E_DEMO=${1:?usage: $0 path/to/Demo.exe}
# The name the test's files take: the script's, or the one a test that shares its script gives.
E2E_NAME=${E2E_NAME:-$(basename "$0" .sh)}
E2E_PID=""
E2E_STATUS=""
# Every launcher the script started in the background, and the images it ran: what the clean-up
# ends.
E2E_STARTED_PIDS=()
E2E_STARTED_IMAGES=()
# Wine's loader (the toolchain's emulator) and the launcher that passes on the demo's exit code.
E2E_LOADER=${E2E_LOADER:-wine}
E2E_WINE_RUN=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/wine-run
# The demo's standard error with Wine's trace of its WGL calls (one wglSwapBuffers line a frame) and
# of its message boxes (the text of each), and its standard output.
E2E_TRACE="$PWD/$E2E_NAME-wgl.log"
E2E_OUTPUT="$PWD/$E2E_NAME-output.log"
# The program's arguments.
E2E_ARGUMENTS=()
# Limits, in seconds, for what a loaded machine may take: Wine starting the demo and showing a
# window, a change the demo makes, and the demo ending.
E2E_WINDOW_SECONDS=90
E2E_CHANGE_SECONDS=30
E2E_EXIT_SECONDS=60

[ -n "${DISPLAY:-}" ] || { echo "error: no DISPLAY: run through ctest (tests/launch/desktop.sh)" >&2; exit 1; }
[ -n "${WINEPREFIX:-}" ] || { echo "error: no WINEPREFIX: run through ctest (tests/launch/desktop.sh)" >&2; exit 1; }
[ -f "$E2E_DEMO" ] || { echo "error: $E2E_DEMO does not exist" >&2; exit 1; }

# The test display has no window manager, so Wine keeps the demo's windows unmanaged: it places and
# frames them itself, as Windows does, and the X window is the whole outer window.
E2E_PROGRAM=$E2E_DEMO

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What a failed test leaves for whoever reads its log, on standard error.
e2e_report_failure() {
  echo "--- $E2E_NAME failed; what the display showed:" >&2
  velmora_report_display "$PWD/$E2E_NAME-failure.png" "$E2E_OUTPUT" "$E2E_TRACE"
}

# Fails at once, with the box's text, when the framework's failure box has come up. The box's own
# trace line is written before the box shows, so its text is there by the time it is visible.
e2e_fail_if_failure_box() {
  velmora_failure_box_up || return 0
  e2e_fail "the framework's failure box \"$VELMORA_FAILURE_BOX\" came up $1:" \
    "\"$(velmora_box_text "$E2E_TRACE")\""
}

# Fails, with the demo's exit code and the end of its standard error, when it ended too early.
e2e_fail_ended() {
  local status=0
  wait "$E2E_PID" || status=$?
  E2E_PID=""
  echo "the demo's standard error ended with:" >&2
  grep -v wglSwapBuffers "$E2E_TRACE" | tail -n 20 >&2 || true
  e2e_fail "the demo ended with exit code $status $1"
}

# The process ids of the program under test (the demo, or the program the test names) running in
# this test's Wine prefix. The prefix belongs to this test's desktop, on which tests run one at a
# time, so any such program is this test's or a previous one's.
e2e_demo_pids() {
  velmora_wine_pids "$(basename "$E2E_PROGRAM")"
}

# Prints the process id of the program under test, waiting for it to start.
e2e_program_pid() {
  local pid="" deadline=$((SECONDS + E2E_WINDOW_SECONDS))
  while [ -z "$pid" ]; do
    pid=$(e2e_demo_pids | head -n 1)
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no process of $(basename "$E2E_PROGRAM") found"
    [ -n "$pid" ] || sleep 0.1
  done
  echo "$pid"
}

# The processor time of process $1 so far, in clock ticks (user and system, from /proc/PID/stat).
e2e_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Remembers a program started in the background (its launcher's process id and its image) for the
# clean-up.
e2e_started() {
  E2E_STARTED_PIDS+=("$1")
  E2E_STARTED_IMAGES+=("$(basename "$2")")
}

e2e_release_input() {
  xdotool keyup Alt_L keyup Alt_R keyup Return keyup Escape keyup Control_L keyup Shift_L \
    keyup F10 keyup space mouseup 1 mouseup 2 mouseup 3 >/dev/null 2>&1 || true
}

# A test's own clean-up (a layout or keymap to restore, a window of its own to end), run first.
E2E_EXTRA_CLEANUP=""

e2e_cleanup() {
  local status=$?
  [ "$status" -eq 0 ] || e2e_report_failure
  [ -z "$E2E_EXTRA_CLEANUP" ] || eval "$E2E_EXTRA_CLEANUP" || true
  e2e_release_input
  local pid launcher image running=()
  for launcher in "${E2E_STARTED_PIDS[@]}"; do
    kill -0 "$launcher" 2>/dev/null && running+=("$launcher")
  done
  [ ${#running[@]} -gt 0 ] || return 0
  # The Windows processes first (a launcher waits for its program), by image, then the launchers.
  for image in $(printf '%s\n' "${E2E_STARTED_IMAGES[@]}" | sort -u); do
    for pid in $(velmora_wine_pids "$image"); do
      echo "note: $image (process $pid) was still running; ending it" >&2
      kill "$pid" 2>/dev/null || true
    done
  done
  for launcher in "${running[@]}"; do
    kill "$launcher" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
  done
}
trap e2e_cleanup EXIT

# A demo of a previous test may still be on its way out (Wine ends the host process a while after
# the Windows one): its window must not be taken for this test's.
e2e_wait_previous_demos() {
  local deadline=$((SECONDS + E2E_EXIT_SECONDS)) pid
  while [ -n "$(e2e_demo_pids)" ] ||
    xdotool search --onlyvisible --name "Framework Demo\$" >/dev/null 2>&1; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      for pid in $(e2e_demo_pids); do
        echo "note: a previous demo (process $pid) is still running; ending it" >&2
        kill -9 "$pid" 2>/dev/null || true
      done
      deadline=$((SECONDS + E2E_EXIT_SECONDS))
    fi
    sleep 0.1
  done
}

# Starts the demo in the background; arguments are extra environment settings (NAME=value). Keys
# and buttons start up, and the pointer goes to a corner, away from the window.
e2e_start_demo() {
  e2e_release_input
  e2e_wait_previous_demos
  xdotool mousemove 10 10
  env "$@" WINEDEBUG=-all,trace+wgl,$VELMORA_BOX_TRACE "$E2E_WINE_RUN" "$E2E_LOADER" "$E2E_PROGRAM" \
    "${E2E_ARGUMENTS[@]}" >"$E2E_OUTPUT" 2>"$E2E_TRACE" </dev/null &
  E2E_PID=$!
  e2e_started "$E2E_PID" "$E2E_PROGRAM"
}

# The number of frames the demo has presented so far.
e2e_frames() {
  grep -c wglSwapBuffers "$E2E_TRACE" 2>/dev/null || true
}

# Waits until the demo has presented $1 more frames (default 2); a frame that began before the call
# may be among them. Returns early when the demo ends, and fails when it presents none for a while.
e2e_wait_frames() {
  local wanted=$(($(e2e_frames) + ${1:-2})) last seen deadline
  last=$(e2e_frames)
  deadline=$((SECONDS + E2E_CHANGE_SECONDS))
  while :; do
    seen=$(e2e_frames)
    [ "$seen" -ge "$wanted" ] && return 0
    kill -0 "$E2E_PID" 2>/dev/null || return 0
    if [ "$seen" -ne "$last" ]; then
      last=$seen
      deadline=$((SECONDS + E2E_CHANGE_SECONDS))
    fi
    [ "$SECONDS" -lt "$deadline" ] ||
      e2e_fail "the demo presented no frame in $E2E_CHANGE_SECONDS s"
    sleep 0.02
  done
}

# Waits until the demo has presented $1 frames since it started.
e2e_wait_total_frames() {
  local missing=$(($1 - $(e2e_frames)))
  [ "$missing" -le 0 ] || e2e_wait_frames "$missing"
}

# Prints the id of the visible window named exactly $1, waiting for it to show. Fails when the demo
# ends first, when the framework's failure box comes up instead (unless it is the window waited
# for), or when the time is up.
e2e_wait_window() {
  local name=$1 deadline=$((SECONDS + E2E_WINDOW_SECONDS)) window
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$name" = "$VELMORA_FAILURE_BOX" ] || e2e_fail_if_failure_box "before a window named \"$name\""
    window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail_ended "before a window named \"$name\" showed"
    sleep 0.1
  done
  e2e_fail "no visible window named \"$name\" within $E2E_WINDOW_SECONDS s"
}

# Prints "x y width height" of an X window, its position in root coordinates.
e2e_geometry() {
  velmora_window_geometry "$1"
}

# Waits for the visible window named $1 to stand at "x y width height" $2; fails with what it saw
# when it does not within the limit. Windows may be re-created on a change of style, so the window is
# looked up afresh each time. With $3 "framed", the X window may also leave out, or take back, the
# window's raised edge (E2E_WINDOW_EDGE on each side): Wine 10's 64-bit programs show a framed
# window moved or restyled after its first showing without it. The test's output says when.
e2e_expect_geometry() {
  local name=$1 expected=$2 framed=${3:-} deadline=$((SECONDS + E2E_CHANGE_SECONDS)) window seen=""
  local x y w h e=$E2E_WINDOW_EDGE inset="" outset=""
  if [ "$framed" = framed ]; then
    read -r x y w h <<<"$expected"
    inset="$((x + e)) $((y + e)) $((w - 2 * e)) $((h - 2 * e))"
    outset="$((x - e)) $((y - e)) $((w + 2 * e)) $((h + 2 * e))"
  fi
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      seen=$(e2e_geometry "$window")
      [ "$seen" = "$expected" ] && return 0
      if [ -n "$inset" ] && { [ "$seen" = "$inset" ] || [ "$seen" = "$outset" ]; }; then
        echo "note: window \"$name\" stands at $seen for $expected: the X window" \
          "$([ "$seen" = "$inset" ] && echo "leaves out" || echo "takes back") the ${e}-px window edge"
        return 0
      fi
    fi
    sleep 0.1
  done
  e2e_fail "window \"$name\": expected x y width height $expected, saw ${seen:-no window}"
}

# The raised edge of a framed window (WS_EX_WINDOWEDGE, SM_CXEDGE), in pixels.
E2E_WINDOW_EDGE=2

# The screen's width and height, "w h".
e2e_screen_size() {
  xdotool getdisplaygeometry
}

# Takes a screenshot of the whole screen into the test's own file and prints its path.
e2e_screenshot() {
  local file="$PWD/$E2E_NAME${1:+-$1}.png"
  import -window root "$file" || e2e_fail "the screenshot could not be taken"
  echo "$file"
}

# Prints the colour at ($2, $3) of the screenshot $1 as "r,g,b" (8 bits each).
e2e_pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n 1 |
    sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# Whether colours "r,g,b" $1 and $2 differ by at most 1 in every channel: drivers may round a
# channel that falls halfway either way (the 64-bit llvmpipe shows (0.3, 0.5, 0.9) as 76,128,230).
e2e_same_colour() {
  local a b i
  IFS=, read -r -a a <<<"$1"
  IFS=, read -r -a b <<<"$2"
  [ "${#a[@]}" -eq 3 ] && [ "${#b[@]}" -eq 3 ] || return 1
  for i in 0 1 2; do
    [ $((a[i] - b[i])) -le 1 ] && [ $((b[i] - a[i])) -le 1 ] || return 1
  done
}

# Fails unless the pixel at ($2, $3) of screenshot $1 has (or, with "not", lacks) colour $4.
e2e_expect_pixel() {
  local shot=$1 x=$2 y=$3 colour=$4 negate=${5:-} seen
  seen=$(e2e_pixel "$shot" "$x" "$y")
  if [ "$negate" = not ]; then
    ! e2e_same_colour "$seen" "$colour" || e2e_fail "pixel ($x, $y) of $shot should not be $colour"
  else
    e2e_same_colour "$seen" "$colour" ||
      e2e_fail "pixel ($x, $y) of $shot is $seen, expected $colour"
  fi
}

# Lets the demo's update steps see the keys as they are now: time for several fixed steps to fall
# due, then two frames presented, the second begun after that time. A press shorter than one step
# could fall between two keyboard snapshots, and a loaded machine stretches a frame far beyond a
# step.
e2e_steps_see_keys() {
  sleep 0.15
  e2e_wait_frames 2
}

# Holds the keys named (xdotool names) until the demo's steps have seen them down.
e2e_hold_key() {
  local key down=() up=()
  for key in "$@"; do
    down+=(keydown "$key")
    up=(keyup "$key" "${up[@]}")
  done
  xdotool "${down[@]}"
  e2e_steps_see_keys
  xdotool "${up[@]}"
}

# Waits for the demo to end and sets E2E_STATUS to its exit code; fails if it is still running when
# the time is up.
e2e_wait_exit() {
  local deadline=$((SECONDS + E2E_EXIT_SECONDS))
  while kill -0 "$E2E_PID" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] ||
      e2e_fail "the demo did not end within $E2E_EXIT_SECONDS s"
    sleep 0.1
  done
  E2E_STATUS=0
  wait "$E2E_PID" || E2E_STATUS=$?
  E2E_PID=""
}

# Ends the demo with Escape and fails unless it exits with code 0.
e2e_escape_and_expect_exit_zero() {
  # Frames come only while the window is active; a key pressed before the activation would be
  # held through it, which is no press. (In wait mode only the first frames come unasked.)
  e2e_wait_total_frames 2
  e2e_hold_key Escape
  e2e_wait_exit
  [ "$E2E_STATUS" -eq 0 ] ||
    e2e_fail "the demo exited with code $E2E_STATUS after Escape, expected 0"
}

# Checks, a few frames on, that the client area of $1 x $2 at screen ($3, $4) shows the clear colour
# in its four corners.
e2e_expect_cleared_client() {
  local w=$1 h=$2 x=$3 y=$4 shot corner cx cy
  e2e_wait_frames 3
  shot=$(e2e_screenshot "$w-$h")
  for corner in "$x $y" "$((x + w - 1)) $y" "$x $((y + h - 1))" "$((x + w - 1)) $((y + h - 1))"; do
    read -r cx cy <<<"$corner"
    e2e_expect_pixel "$shot" "$cx" "$cy" "$E2E_CLEAR_COLOUR"
  done
}

# Moves the rest of the test to a display and a Wine prefix of its own, so that what it changes
# leaves the run's other tests alone: a new Xvfb, the window manager $1 on it when given (Wine then
# manages its windows), and a copy of the run's prefix whose LogPixels (the system DPI) is $2.
# The copy hard-links the prefix's files (Wine's DLLs take 1.3 GB) and copies its registry files,
# which Wine rewrites. Everything started is ended when the test exits.
e2e_own_desktop() {
  local manager=$1 log_pixels=${2:-96} copy="$PWD/$E2E_NAME-prefix" file
  rm -rf "$copy"
  cp -al "$WINEPREFIX" "$copy" || e2e_fail "the Wine prefix could not be copied to $copy"
  velmora_on_exit "rm -rf $(printf %q "$copy")"
  for file in "$copy"/*.reg; do
    cp --remove-destination "$WINEPREFIX/$(basename "$file")" "$file"
  done
  velmora_start_display
  if [ -n "$manager" ]; then
    "$manager" >"$PWD/$E2E_NAME-$manager.log" 2>&1 &
    VELMORA_WM_PID=$!
    velmora_on_exit "kill $VELMORA_WM_PID 2>/dev/null; wait $VELMORA_WM_PID 2>/dev/null"
  fi
  # Wine 8 reads the system DPI at each program's start, Wine 10 once, when the prefix's session
  # starts: the DPI is set in a session of its own, which ends before the test's begins.
  WINEPREFIX=$copy wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$log_pixels" /f >/dev/null 2>&1 </dev/null || e2e_fail "LogPixels could not be set in $copy"
  WINEPREFIX=$copy wineserver -w
  export VELMORA_WINEPREFIX=$copy
  velmora_start_wine
  # velmora_on_exit took over the exit trap: the test's own clean-up runs first.
  velmora_on_exit e2e_cleanup
}

# The clear colour of the render hook, (0.3, 0.5, 0.9), as it shows on screen.
E2E_CLEAR_COLOUR="77,128,229"
