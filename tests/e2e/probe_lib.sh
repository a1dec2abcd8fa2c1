# Plumbing of the input tests, on top of lib.sh: start the input probe with a mode, wait for the
# lines it prints, and read them back. Sourced with the probe executable as the first argument.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# What the probe printed, one event a line (its standard output, which a failure's report shows).
PROBE_OUT=$E2E_OUTPUT

# Starts the probe in mode $1 (further arguments: environment settings NAME=value), waits for its
# window and its first line, and sets PROBE_WINDOW to the window's id.
probe_start() {
  local mode=$1
  shift
  e2e_release_input
  xdotool mousemove 10 10
  : >"$PROBE_OUT"
  env "$@" WINEDEBUG=-all,trace+wgl,$VELMORA_BOX_TRACE "$E2E_WINE_RUN" "$E2E_LOADER" \
    "$E2E_PROGRAM" "$mode" >"$PROBE_OUT" 2>"$E2E_TRACE" </dev/null &
  E2E_PID=$!
  PROBE_WINDOW=$(e2e_wait_window "Input probe")
  probe_wait_line "^ready"
  e2e_wait_frames 2
}

# How many lines of the probe match the extended regular expression $1.
probe_count() {
  grep -c -E "$1" "$PROBE_OUT" 2>/dev/null || true
}

# Waits until at least $2 (default 1) lines match $1; fails with the probe's last lines when the
# probe ends first or prints none for the limit.
probe_wait_line() {
  local pattern=$1 wanted=${2:-1} deadline=$((SECONDS + E2E_CHANGE_SECONDS))
  while [ "$(probe_count "$pattern")" -lt "$wanted" ]; do
    kill -0 "$E2E_PID" 2>/dev/null || {
      tail -n 30 "$PROBE_OUT" >&2
      e2e_fail_ended "before the probe printed $wanted line(s) matching \"$pattern\""
    }
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "the probe's last lines:" >&2
      tail -n 30 "$PROBE_OUT" >&2
      e2e_fail "the probe printed no $wanted line(s) matching \"$pattern\" within $E2E_CHANGE_SECONDS s"
    fi
    sleep 0.02
  done
}

# The probe's last line matching $1, or nothing.
probe_last() {
  grep -E "$1" "$PROBE_OUT" 2>/dev/null | tail -n 1 || true
}

# The client area of the probe's window as lib.sh's placement puts it: sets CLIENT_LEFT,
# CLIENT_TOP, CLIENT_W and CLIENT_H.
probe_client_area() {
  local screen_w screen_h
  read -r screen_w screen_h < <(e2e_screen_size)
  CLIENT_W=$((screen_w / 2))
  CLIENT_H=$((screen_h / 2))
  CLIENT_LEFT=$(((screen_w - CLIENT_W) / 2))
  CLIENT_TOP=$(((screen_h - CLIENT_H) / 2))
}
