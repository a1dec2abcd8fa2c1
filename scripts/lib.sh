# Set-up shared by the README's commands: packages, a display and a Wine prefix of the project's own.
# Sourced, not run. Every function stops the calling script with a clear message when it cannot go on.

VELMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Wine takes its code page and its key-to-character mapping from the locale: without one (a bare
# environment, a stock container) typed characters outside ASCII go missing. The harness sets its
# own, which every Debian system has, instead of inheriting the caller's.
export LC_ALL=C.UTF-8
unset LANGUAGE

# Debian packages the build and the tests need; name:arch where the 32-bit part is meant.
VELMORA_PACKAGES=(
  cmake make
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 wine32:i386
  # Wine 10 confines the cursor only through XInput2, for each architecture from its own library.
  libxi6 libxi6:i386
  libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 libgl1 libgl1-mesa-dri libglx-mesa0
  xvfb xfonts-base xdotool x11-utils x11-xkb-utils x11-xserver-utils imagemagick icewm
  googletest python3-glad
  # The end-to-end tests' runner.
  python3-pytest
  clang libclang-rt-dev lld
  dpkg-dev
)

velmora_die() {
  echo "error: $*" >&2
  exit 1
}

velmora_missing_packages() {
  local package
  for package in "${VELMORA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      echo "$package"
    fi
  done
}

# Installs what is missing when run as root; otherwise says exactly what to install, and stops.
velmora_require_packages() {
  command -v dpkg-query >/dev/null || velmora_die "this set-up needs a Debian system (dpkg-query not found)"
  local has_i386=yes
  dpkg --print-foreign-architectures | grep -qx i386 || has_i386=no
  local missing
  missing=$(velmora_missing_packages | tr '\n' ' ')
  if [ "$has_i386" = yes ] && [ -z "$missing" ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    {
      echo "error: packages are missing. As root, run:"
      [ "$has_i386" = no ] && echo "  dpkg --add-architecture i386"
      echo "  apt-get update"
      echo "  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing:-${VELMORA_PACKAGES[*]}}"
      echo "then run this command again."
    } >&2
    exit 1
  fi
  echo "Installing: ${missing:-(the i386 architecture)}"
  [ "$has_i386" = no ] && dpkg --add-architecture i386
  apt-get update -qq || velmora_die "apt-get update failed"
  missing=$(velmora_missing_packages | tr '\n' ' ')
  if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null \
      || velmora_die "installing packages failed: $missing"
  fi
}

# The build folder of a preset: VELMORA_BUILD_DIR when set (a folder holds one preset), otherwise
# the preset's name under VELMORA_BUILD_ROOT (default build/).
velmora_build_dir() {
  if [ -n "${VELMORA_BUILD_DIR:-}" ]; then
    echo "$VELMORA_BUILD_DIR"
  else
    echo "${VELMORA_BUILD_ROOT:-$VELMORA_ROOT/build}/$1"
  fi
}

# Configures (once) and builds a preset into VELMORA_BUILD (see velmora_build_dir); everything, or
# only the targets named after the preset.
velmora_build() {
  local preset=$1
  shift
  VELMORA_BUILD=$(velmora_build_dir "$preset")
  # Dear ImGui's folder (see velmora_fetch_imgui) goes to the cache, also of a build configured before.
  local options=()
  [ -n "${VELMORA_IMGUI_DIR+set}" ] && options+=("-DVELMORA_IMGUI_DIR=$VELMORA_IMGUI_DIR")
  if [ ! -f "$VELMORA_BUILD/CMakeCache.txt" ]; then
    # VELMORA_CONFIGURE_OPTIONS (an array): more cache settings for a new build folder.
    cmake --preset "$preset" -S "$VELMORA_ROOT" -B "$VELMORA_BUILD" "${options[@]}" \
      ${VELMORA_CONFIGURE_OPTIONS[@]+"${VELMORA_CONFIGURE_OPTIONS[@]}"} >/dev/null ||
      velmora_die "configuring $preset failed"
  elif [ ${#options[@]} -gt 0 ] &&
    ! grep -qxF "VELMORA_IMGUI_DIR:PATH=$VELMORA_IMGUI_DIR" "$VELMORA_BUILD/CMakeCache.txt"; then
    cmake -S "$VELMORA_ROOT" -B "$VELMORA_BUILD" "${options[@]}" >/dev/null ||
      velmora_die "configuring $preset failed"
  fi
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$VELMORA_BUILD" -j "$(nproc)" "${targets[@]}" || velmora_die "building $preset failed"
}

# Dear ImGui's release the example is built against, and the Debian release whose source package
# has it. Debian 12 reaches that release through the same archive, so every machine builds the same.
VELMORA_IMGUI_VERSION=1.90.1
VELMORA_IMGUI_SUITE=trixie

# The IMGUI_VERSION that Dear ImGui's folder $1 declares, empty when it has none.
velmora_imgui_version() {
  [ -f "$1/imgui.h" ] || return 0
  sed -n 's/^#define IMGUI_VERSION[[:space:]]\+"\([^"]*\)".*/\1/; T; p; q' "$1/imgui.h"
}

# Dear ImGui's sources for its example, from Debian's source package imgui of VELMORA_IMGUI_SUITE. A
# VELMORA_IMGUI_DIR already set (empty for none) is used as it is. Otherwise the folder is imgui/
# under the build root (inside VELMORA_BUILD_DIR when that is set), filled with apt-get source
# through a source list derived from the machine's own deb entries, plus that suite's, and state
# folders of its own beside it, so the system's apt configuration is never changed. A folder that
# holds another release (a build set up before) is fetched anew. When that fails the example is left
# out, and nothing else.
velmora_fetch_imgui() {
  [ -n "${VELMORA_IMGUI_DIR+set}" ] && return 0
  local dir
  if [ -n "${VELMORA_BUILD_DIR:-}" ]; then
    dir=$VELMORA_BUILD_DIR/imgui
  else
    dir=${VELMORA_BUILD_ROOT:-$VELMORA_ROOT/build}/imgui
  fi
  export VELMORA_IMGUI_DIR=""
  local found
  found=$(velmora_imgui_version "$dir")
  if [ "$found" != "$VELMORA_IMGUI_VERSION" ]; then
    echo "Fetching Dear ImGui $VELMORA_IMGUI_VERSION's sources (Debian's source package imgui of" \
      "$VELMORA_IMGUI_SUITE) into $dir${found:+, replacing $found} (once)"
    local apt=$dir-apt log=$dir-apt/fetch.log
    rm -rf "$apt"
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/download"
    {
      velmora_debian_sources
      velmora_debian_sources | velmora_suite_source "$VELMORA_IMGUI_SUITE"
    } >"$apt/sources.list.d/velmora-src.sources"
    local options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources.list.d"
      -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    # An entry without sources only warns; the source package is what counts.
    apt-get "${options[@]}" update >"$log" 2>&1 || true
    if ! (cd "$apt/download" && apt-get "${options[@]}" source --download-only "imgui/$VELMORA_IMGUI_SUITE") >>"$log" 2>&1; then
      echo "note: Dear ImGui's sources could not be fetched (see $log); its example is not built"
      return 0
    fi
    local dsc
    dsc=$(ls "$apt/download"/imgui_*.dsc 2>/dev/null | head -n 1)
    rm -rf "$dir.new"
    if [ -z "$dsc" ] || ! dpkg-source --no-copy -x "$dsc" "$dir.new" >>"$log" 2>&1 || [ ! -f "$dir.new/imgui.h" ]; then
      echo "note: Dear ImGui's sources could not be unpacked (see $log); its example is not built"
      rm -rf "$dir.new"
      return 0
    fi
    found=$(velmora_imgui_version "$dir.new")
    if [ "$found" != "$VELMORA_IMGUI_VERSION" ]; then
      echo "note: Debian's imgui of $VELMORA_IMGUI_SUITE is Dear ImGui ${found:-of no version}, not" \
        "$VELMORA_IMGUI_VERSION; its example is not built"
      rm -rf "$dir.new"
      return 0
    fi
    # The archive's files keep their old dates: dated now, they are newer than anything a build
    # made from another release's files, so that build compiles them again.
    find "$dir.new" -exec touch {} +
    rm -rf "$dir"
    mv "$dir.new" "$dir"
  fi
  VELMORA_IMGUI_DIR=$dir
}

# The source entry of Debian's suite $1 on the machine's own Debian archive (the URIs and Signed-By
# of the entry of the machine's release, as velmora_debian_sources gives it on standard input;
# deb.debian.org when there is none), or nothing when the machine's entries name that suite already.
velmora_suite_source() {
  local release
  release=$(. /etc/os-release 2>/dev/null; echo "${VERSION_CODENAME:-}")
  awk -v suite="$1" -v release="$release" 'BEGIN { RS = ""; FS = "\n" }
    function names(line, word) { return (" " line " ") ~ ("[[:space:]]" word "[[:space:]]") }
    {
      suites = ""; uris = ""; signed = ""
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^Suites:/) suites = substr($i, 8)
        else if ($i ~ /^URIs:/) uris = $i
        else if ($i ~ /^Signed-By:/) signed = $i
      }
      if (names(suites, suite)) present = 1
      if (uris != "" && chosen == "" && release != "" && names(suites, release)) {
        chosen = uris; chosenSigned = signed
      }
    }
    END {
      if (present) exit
      if (chosen == "") chosen = "URIs: http://deb.debian.org/debian"
      print "Types: deb-src"; print chosen; print "Suites: " suite; print "Components: main"
      if (chosenSigned != "") print chosenSigned
      print ""
    }'
}

# The machine's configured archive as source entries: every deb entry of /etc/apt/sources.list and
# of the .list and .sources files beside it, turned into deb-src, in the deb822 format.
velmora_debian_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # deb [options] URI suite [components...]
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+\([^[:space:]]\+\)\(.*\)$/Types: deb-src\nURIs: \2\nSuites: \3\nComponents:\4\n/p' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # Stanzas are separated by empty lines; only those of type deb are turned.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*[[:space:]]deb([[:space:]]|$)/ && !/(^|\n)Enabled:[[:space:]]*no/ {
        sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file"
  done
}

# Configures (once) and builds, with the host's clang, the decisions, their unit tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzer; into VELMORA_NATIVE_BUILD:
# VELMORA_NATIVE_BUILD_DIR, else native/ inside VELMORA_BUILD_DIR, else native under the build root.
# VELMORA_FUZZ_SECONDS, when set, changes how long the fuzzer's test runs.
velmora_build_native() {
  if [ -n "${VELMORA_NATIVE_BUILD_DIR:-}" ]; then
    VELMORA_NATIVE_BUILD=$VELMORA_NATIVE_BUILD_DIR
  elif [ -n "${VELMORA_BUILD_DIR:-}" ]; then
    VELMORA_NATIVE_BUILD=$VELMORA_BUILD_DIR/native
  else
    VELMORA_NATIVE_BUILD=${VELMORA_BUILD_ROOT:-$VELMORA_ROOT/build}/native
  fi
  local options=()
  [ -n "${VELMORA_FUZZ_SECONDS:-}" ] && options+=("-DVELMORA_FUZZ_SECONDS=$VELMORA_FUZZ_SECONDS")
  if [ ! -f "$VELMORA_NATIVE_BUILD/CMakeCache.txt" ] || [ ${#options[@]} -gt 0 ]; then
    cmake -S "$VELMORA_ROOT/tests/native" -B "$VELMORA_NATIVE_BUILD" -DCMAKE_CXX_COMPILER=clang++ \
      "${options[@]}" >/dev/null || velmora_die "configuring the native build failed"
  fi
  cmake --build "$VELMORA_NATIVE_BUILD" -j "$(nproc)" || velmora_die "building the native build failed"
}

# Starts an Xvfb of 1920 x 1080 x 24 on a display number it chooses itself and stops it when the
# script exits. Xvfb picks the number (-displayfd): only it can tell whether a number is free, since
# another root sharing the network namespace may hold a number's abstract socket with no file here.
velmora_start_display() {
  local numberfile
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
  VELMORA_XVFB_PID=$!
  velmora_on_exit "kill $VELMORA_XVFB_PID 2>/dev/null; wait $VELMORA_XVFB_PID 2>/dev/null; rm -f $numberfile"
  # The number is written once the server accepts connections; a loaded machine may take a while.
  local tries=0
  while ! grep -q '^[0-9][0-9]*$' "$numberfile" 2>/dev/null; do
    kill -0 "$VELMORA_XVFB_PID" 2>/dev/null || velmora_die "Xvfb did not start"
    tries=$((tries + 1))
    [ $tries -gt 600 ] && velmora_die "Xvfb did not come up in 60 s"
    sleep 0.1
  done
  export DISPLAY=":$(cat "$numberfile")"
}

# The Wine prefix of the build: VELMORA_WINEPREFIX, else inside VELMORA_BUILD_DIR, else one under
# the build root that every preset shares. A 64-bit prefix runs 32- and 64-bit programs alike, and
# Wine copies all of its DLLs into each prefix (about 1.3 GB), so a prefix per preset only costs disk.
velmora_wineprefix() {
  if [ -n "${VELMORA_WINEPREFIX:-}" ]; then
    echo "$VELMORA_WINEPREFIX"
  elif [ -n "${VELMORA_BUILD_DIR:-}" ]; then
    echo "$VELMORA_BUILD_DIR/wineprefix"
  else
    echo "${VELMORA_BUILD_ROOT:-$VELMORA_ROOT/build}/wineprefix"
  fi
}

# Free kilobytes on the file system that holds $1 (or would hold it: its nearest existing parent).
velmora_free_kib() {
  local dir=$1
  while [ ! -d "$dir" ]; do dir=$(dirname "$dir"); done
  df -Pk "$dir" | awk 'NR == 2 { print $4 }'
}

# Measured: a new prefix of Debian's Wine 8 takes 1.3 GB; the rest is room for its registry and logs.
VELMORA_WINEPREFIX_KIB=$((1500 * 1024))

# Points Wine at the prefix of the build (see velmora_wineprefix) and makes it once; no server is
# left running.
velmora_create_wineprefix() {
  export WINEPREFIX
  WINEPREFIX=$(velmora_wineprefix)
  export WINEDEBUG=-all
  # No prompts to install Wine's .NET and HTML engines into a new prefix.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX (once)"
    # A full disk would otherwise show only as wineboot failing, minutes into a run.
    local free
    free=$(velmora_free_kib "$WINEPREFIX")
    [ "$free" -ge "$VELMORA_WINEPREFIX_KIB" ] ||
      velmora_die "a Wine prefix needs about $((VELMORA_WINEPREFIX_KIB / 1024)) MB of disk; $((free / 1024)) MB are free for $WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    local log="$WINEPREFIX.wineboot.log"
    if ! wineboot -i >"$log" 2>&1; then
      tail -n 20 "$log" >&2
      velmora_die "wineboot could not create $WINEPREFIX ($(($(velmora_free_kib "$WINEPREFIX") / 1024)) MB free there; its output: $log)"
    fi
    wineserver -w
  fi
}

# A Wine prefix of the project's own (see velmora_wineprefix), never the user's; its server is kept
# running for the run.
velmora_start_wine() {
  velmora_create_wineprefix
  wineserver -p 2>/dev/null || true
  velmora_on_exit "WINEPREFIX=$(printf %q "$WINEPREFIX") wineserver -k 2>/dev/null"
  # On a display of our own there is no window manager: Wine then keeps its windows unmanaged and
  # places and frames them itself, as Windows does (a managed window would make Wine wait about 2 s
  # for a manager's answer each time it is hidden or destroyed). On a user's desktop the manager
  # manages them as usual. This first program also brings up Wine's own service processes, which
  # inherit its output: started now, no test's output stays open behind them.
  # A script that starts a manager on its own display (VELMORA_WM_PID) wants the windows managed.
  local managed=Y
  [ -n "${VELMORA_XVFB_PID:-}" ] && [ -z "${VELMORA_WM_PID:-}" ] && managed=N
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >/dev/null 2>&1 </dev/null ||
    velmora_die "wine cannot start programs in $WINEPREFIX"
  # Under a window manager Wine's default (Y) deactivates a window on any loss of X focus and
  # activates it again only when it is clicked: a demo whose focus went to another window would stop
  # drawing and no longer see Escape. With N, Wine follows the X focus both ways.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /d N /f >/dev/null 2>&1 </dev/null ||
    velmora_die "wine cannot start programs in $WINEPREFIX"
  # A program that crashes must fail at once: on a display, Wine's debugger would otherwise wait in
  # a crash dialog that nobody dismisses until the test's time runs out.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null ||
    velmora_die "wine cannot start programs in $WINEPREFIX"
  # Wine's desktop process ends as soon as no other program is attached to the desktop, and the next
  # program that opens a window starts it again: between every two tests, a start-up that a loaded
  # machine stretches and that the next test's first window races with. A program without windows
  # that waits, attached, until its input closes keeps the desktop up while the prefix is in use.
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo" || velmora_die "cannot make a pipe at $fifo"
  wine cmd.exe /c pause <"$fifo" >/dev/null 2>&1 &
  exec {VELMORA_DESKTOP_KEEPER}>"$fifo"
  rm -f "$fifo"
  # The desktop process itself is started by the first program that asks for the desktop window,
  # and it inherits that program's output: a test's, whose output pipe it would then hold open
  # until the prefix ends, so that the test never counted as finished. Asked for here, with no
  # output, by a program that ends at once.
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 ||
    velmora_die "wine cannot start programs in $WINEPREFIX"
}

# Ends the server of the current prefix and waits for it, before another prefix takes over.
velmora_stop_wine() {
  [ -n "${VELMORA_DESKTOP_KEEPER:-}" ] && exec {VELMORA_DESKTOP_KEEPER}>&-
  VELMORA_DESKTOP_KEEPER=""
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# The process ids of the programs of image $1 (Demo.exe, say) running in the current prefix: Wine's
# loader becomes the Windows process, named after its image (15 characters kept).
velmora_wine_pids() {
  local dir
  for dir in /proc/[0-9]*; do
    [ "$(cat "$dir/comm" 2>/dev/null)" = "${1:0:15}" ] || continue
    tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    echo "${dir#/proc/}"
  done
}

# The caption of the box in which the framework reports a failed start or hook.
VELMORA_FAILURE_BOX="GL3Application Unhandled Exception"
# Wine's debug channels for a program whose message boxes should be readable from outside: its
# standard error then holds the text of each box it shows.
VELMORA_BOX_TRACE=trace+msgbox

# Prints the text of the latest message box in Wine trace $1 (see VELMORA_BOX_TRACE), or nothing.
velmora_box_text() {
  sed -n 's/^.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$1" 2>/dev/null | tail -n 1
}

# Whether the framework's failure box is visible on the display.
velmora_failure_box_up() {
  xdotool search --onlyvisible --name "^$VELMORA_FAILURE_BOX\$" >/dev/null 2>&1
}

# Prints "x y width height" of an X window, its position in root coordinates.
velmora_window_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# Reports on standard error what the display shows, for a run that failed: a screenshot saved to
# $1, the visible windows with their titles, the failure box's text when it is up (from the Wine
# trace $3), and the paths of the program's output $2 and trace $3.
velmora_report_display() {
  local shot=$1 output=$2 trace=$3 window text
  {
    if import -window root "$shot" 2>/dev/null; then
      echo "screenshot: $shot"
    else
      echo "screenshot: could not be taken"
    fi
    echo "visible windows (id, x y width height, title):"
    for window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      printf '  %s  %s  "%s"\n' "$window" "$(velmora_window_geometry "$window" 2>/dev/null || true)" \
        "$(xdotool getwindowname "$window" 2>/dev/null || true)"
    done
    # Keys go to the X window with the keyboard focus: a program that missed its keys shows where.
    window=$(xdotool getwindowfocus 2>/dev/null || true)
    echo "the keyboard focus: ${window:-none} \"$(xdotool getwindowname "${window:-0}" 2>/dev/null || true)\""
    if velmora_failure_box_up; then
      text=$(velmora_box_text "$trace")
      echo "the framework's failure box is up: \"${text:-its text is not in the trace}\""
    fi
    echo "the program's output: $output"
    echo "the program's trace (standard error): $trace"
  } >&2
}

VELMORA_EXIT_ACTIONS=()
velmora_on_exit() {
  VELMORA_EXIT_ACTIONS=("$1" "${VELMORA_EXIT_ACTIONS[@]}")
  trap velmora_run_exit_actions EXIT
}
velmora_run_exit_actions() {
  local action
  for action in "${VELMORA_EXIT_ACTIONS[@]}"; do
    eval "$action" || true
  done
}
