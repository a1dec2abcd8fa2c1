# Plumbing of the end-to-end tests: start the demo under Wine on the test display, find its windows,
# read their places and pixels, hold keys, and collect the exit code. Sourced by every test with the
# demo executable as its first argument. Every wait is bounded, and the demo this script started is
# ended when the script exits, by its own process id.
set -euo pipefail

E2E_DEMO=${1:?usage: $0 path/to/Demo.exe}
E2E_NAME=$(basename "$0" .sh)
E2E_PID=""
E2E_STATUS=""

[ -n "${DISPLAY:-}" ] || { echo "error: no DISPLAY: run through scripts/test" >&2; exit 1; }
[ -n "${WINEPREFIX:-}" ] || { echo "error: no WINEPREFIX: run through scripts/test" >&2; exit 1; }
[ -f "$E2E_DEMO" ] || { echo "error: $E2E_DEMO does not exist" >&2; exit 1; }

# The test display has no window manager, so Wine keeps the demo's windows unmanaged: it places and
# frames them itself, as Windows does, and the X window is the whole outer window.
E2E_PROGRAM=$E2E_DEMO

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    echo "note: the demo (process $E2E_PID) was still running; ending it" >&2
    kill "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
  fi
}
trap e2e_cleanup EXIT

# Starts the demo in the background; arguments are extra environment settings (NAME=value). The
# pointer goes to a corner first, away from the window.
e2e_start_demo() {
  xdotool mousemove 10 10
  env "$@" wine "$E2E_PROGRAM" >/dev/null 2>&1 </dev/null &
  E2E_PID=$!
}

# Prints the id of the visible window named exactly $1, waiting up to $2 tenths of a second
# (default 150). Fails when the demo ends first or the time is up.
e2e_wait_window() {
  local name=$1 tries=${2:-150} window
  while [ "$tries" -gt 0 ]; do
    window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    kill -0 "$E2E_PID" 2>/dev/null ||
      e2e_fail "the demo ended before a window named \"$name\" showed"
    tries=$((tries - 1))
    sleep 0.1
  done
  e2e_fail "no visible window named \"$name\" within the time allowed"
}

# Prints "x y width height" of an X window, its position in root coordinates.
e2e_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# Waits up to 3 s for the visible window named $1 to stand at "x y width height" $2; fails with
# what it saw otherwise. Windows may be re-created on a change of style, so the window is looked up
# afresh each time.
e2e_expect_geometry() {
  local name=$1 expected=$2 tries=30 window seen=""
  while [ "$tries" -gt 0 ]; do
    window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      seen=$(e2e_geometry "$window")
      [ "$seen" = "$expected" ] && return 0
    fi
    tries=$((tries - 1))
    sleep 0.1
  done
  e2e_fail "window \"$name\": expected x y width height $expected, saw ${seen:-no window}"
}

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

# Keys are held for several fixed steps: a tap shorter than one step can fall between two keyboard
# snapshots and be seen by no step.
e2e_hold_key() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
}

# Waits up to $1 tenths of a second (default 100) for the demo to end and sets E2E_STATUS to its
# exit code; fails if it is still running then.
e2e_wait_exit() {
  local tries=${1:-100}
  while kill -0 "$E2E_PID" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || e2e_fail "the demo did not end within the time allowed"
    sleep 0.1
  done
  E2E_STATUS=0
  wait "$E2E_PID" || E2E_STATUS=$?
  E2E_PID=""
}

# Ends the demo with Escape and fails unless it exits with code 0.
e2e_escape_and_expect_exit_zero() {
  e2e_hold_key Escape
  e2e_wait_exit
  [ "$E2E_STATUS" -eq 0 ] ||
    e2e_fail "the demo exited with code $E2E_STATUS after Escape, expected 0"
}

# The clear colour of the render hook, (0.3, 0.5, 0.9), as it shows on screen.
E2E_CLEAR_COLOUR="77,128,229"
