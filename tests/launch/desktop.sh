#!/usr/bin/env bash
# Desktops for the tests that run under Wine: desktop K is an Xvfb of its own and a Wine prefix of
# its own (a copy of the build's prefix), with its server and Wine's desktop process kept up while
# it is in use. Two programs on one desktop would take each other's foreground window and keyboard
# focus; on two desktops they run side by side.
#   desktop.sh setup STATE PREFIX           makes the build's prefix once; ends desktops left
#                                           from before
#   desktop.sh run STATE PREFIX -- COMMAND  runs COMMAND on the desktop ctest gave the test (its
#                                           resource group "desktop"), started on first use;
#                                           without one, on desktop 0, one test at a time
#   desktop.sh cleanup STATE PREFIX         ends every desktop under STATE
# STATE is a folder of the build; desktop K lives in STATE/K. PREFIX is the build's prefix, which
# VELMORA_WINEPREFIX set in the environment replaces.
set -euo pipefail
lib="$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
# shellcheck source=../../scripts/lib.sh
source "$lib"

usage="usage: $0 setup|run|cleanup STATE PREFIX [-- COMMAND...]"
command=${1:?$usage}
state=${2:?$usage}
export VELMORA_WINEPREFIX=${VELMORA_WINEPREFIX:-${3:?$usage}}
shift 3
mkdir -p "$state"

# Whether desktop folder $1 has a server process that is still up.
desktop_up() {
  local pid
  pid=$(cat "$1/pid" 2>/dev/null) || return 1
  kill -0 "$pid" 2>/dev/null
}

# Ends the desktop in folder $1 and waits for its clean-up (server, Xvfb) to finish.
desktop_stop() {
  local dir=$1 pid tries=0
  pid=$(cat "$dir/pid" 2>/dev/null) || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do
      tries=$((tries + 1))
      if [ $tries -gt 1200 ]; then
        echo "note: desktop $dir did not end within 120 s; killing it" >&2
        kill -9 "$pid" 2>/dev/null || true
        break
      fi
      sleep 0.1
    done
  fi
  rm -f "$dir/pid" "$dir/display"
}

# A copy of the build's prefix for desktop folder $1, made when missing or older than the prefix:
# hard links for Wine's files (its DLLs take 1.3 GB), copies of the registry files, which Wine
# rewrites.
desktop_prefix() {
  local dir=$1 base=$VELMORA_WINEPREFIX copy=$1/prefix file
  if [ -f "$copy/.velmora-copy" ] && [ ! "$base/system.reg" -nt "$copy/.velmora-copy" ]; then
    return 0
  fi
  rm -rf "$copy" "$copy.new"
  cp -al "$base" "$copy.new" || velmora_die "the Wine prefix could not be copied to $copy"
  for file in "$copy.new"/*.reg; do
    cp --remove-destination "$base/$(basename "$file")" "$file"
  done
  touch "$copy.new/.velmora-copy"
  mv "$copy.new" "$copy"
}

# The desktop's own process (started detached by desktop_start, or by an end-to-end test for a
# desktop of its own): brings up the display and the server, says so in $1/display, and holds them
# until it is ended. VELMORA_DESKTOP_MANAGER names a window manager to run on the display (Wine then
# manages its windows); VELMORA_DESKTOP_LOG_PIXELS sets the prefix's system DPI.
desktop_serve() {
  local dir=$1 holder
  # Ended at any point, it still runs the clean-up velmora_on_exit collects.
  trap 'exit 0' TERM INT
  velmora_start_display
  if [ -n "${VELMORA_DESKTOP_MANAGER:-}" ]; then
    "$VELMORA_DESKTOP_MANAGER" >"$dir/$VELMORA_DESKTOP_MANAGER.log" 2>&1 &
    VELMORA_WM_PID=$!
    velmora_on_exit "kill $VELMORA_WM_PID 2>/dev/null; wait $VELMORA_WM_PID 2>/dev/null"
  fi
  if [ -n "${VELMORA_DESKTOP_LOG_PIXELS:-}" ]; then
    # Wine 8 reads the system DPI at each program's start, Wine 10 once, when the prefix's session
    # starts: the DPI is set in a session of its own, which ends before the desktop's begins.
    WINEPREFIX=$dir/prefix wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$VELMORA_DESKTOP_LOG_PIXELS" /f >/dev/null 2>&1 </dev/null ||
      velmora_die "LogPixels could not be set in $dir/prefix"
    WINEPREFIX=$dir/prefix wineserver -w
  fi
  VELMORA_WINEPREFIX=$dir/prefix velmora_start_wine
  echo "$DISPLAY" >"$dir/display.new"
  mv "$dir/display.new" "$dir/display"
  sleep infinity &
  holder=$!
  velmora_on_exit "kill $holder 2>/dev/null"
  wait "$holder" || true
}

# Starts desktop folder $1 unless it is up; the caller holds its lock.
desktop_start() {
  local dir=$1 pid deadline=$((SECONDS + 300))
  desktop_up "$dir" && [ -f "$dir/display" ] && return 0
  desktop_stop "$dir"
  desktop_prefix "$dir"
  # Detached from the test: its output goes to a log, so that ctest does not wait on it, and it
  # outlives the test that started it. It holds none of the locks: the next test would wait on it.
  setsid bash "$0" serve "$state" "$VELMORA_WINEPREFIX" "$dir" </dev/null >"$dir/desktop.log" 2>&1 \
    8>&- 9>&- &
  pid=$!
  echo "$pid" >"$dir/pid"
  while [ ! -f "$dir/display" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      tail -n 20 "$dir/desktop.log" >&2
      velmora_die "desktop $dir did not start (its log: $dir/desktop.log)"
    fi
    [ "$SECONDS" -lt "$deadline" ] || velmora_die "desktop $dir did not start within 300 s"
    sleep 0.1
  done
}

case "$command" in
  setup)
    for dir in "$state"/[0-9]*; do
      if [ -d "$dir" ]; then desktop_stop "$dir"; fi
    done
    exec 9>"$state/prefix.lock"
    flock 9
    velmora_create_wineprefix
    ;;
  serve)
    desktop_serve "${1:?}"
    ;;
  run)
    [ "${1:-}" = -- ] && shift
    [ $# -gt 0 ] || velmora_die "$usage"
    # ctest's allocation: CTEST_RESOURCE_GROUP_0_DESKTOP="id:K,slots:1".
    allocation=${CTEST_RESOURCE_GROUP_0_DESKTOP:-}
    if [[ "$allocation" =~ id:([0-9]+) ]]; then
      number=${BASH_REMATCH[1]}
    else
      # No resource spec given to ctest: every test on desktop 0, one after another.
      number=0
      exec 8>"$state/0.use.lock"
      flock 8
    fi
    dir=$state/$number
    mkdir -p "$dir"
    (
      flock 9
      desktop_start "$dir"
    ) 9>"$dir.lock"
    DISPLAY=$(cat "$dir/display")
    export DISPLAY WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # The build's prefix, for a test that keeps a prefix of its own beside it.
    export VELMORA_TEST_BASE_WINEPREFIX=$VELMORA_WINEPREFIX
    exec "$@"
    ;;
  cleanup)
    for dir in "$state"/[0-9]*; do
      if [ -d "$dir" ]; then desktop_stop "$dir"; fi
    done
    ;;
  *)
    velmora_die "unknown command $command (setup, run or cleanup)"
    ;;
esac
