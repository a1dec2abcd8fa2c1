#!/usr/bin/env bash
# Builds the consumer programs (a first window; a first shader through velmora::gl that checks its
# own pixel; a program with its own glad beside velmora::gl) against the installed package and
# through add_subdirectory, with the same toolchain, and runs each under Wine: every one must exit
# with 0. Each way, the public headers compile on their own and the framework's internal headers,
# the old bare names and the loader's own glad folder are out of reach.
#   check.sh <framework build dir> <source dir> <toolchain file>
set -euo pipefail
build=$1 source=$2 toolchain=$3
work="$build/consumer"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "consumer check: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# Headers a user's program reaches, then names it must not reach: the old bare spellings and the
# internal headers under either spelling. The public ones are what the package installed (the build's
# list of public headers and the loader's), so a header added there is checked without a word here;
# velmora/detail/ holds the loader's generated glad, reached only through velmora/GLLoader.h.
mapfile -t public_headers < <(cd "$work/prefix/include" &&
  find velmora -name '*.h' -not -path 'velmora/detail/*' | LC_ALL=C sort)
[ ${#public_headers[@]} -gt 0 ] || fail "the package installed no public header"
unreachable_headers=(GL3Application.h input/KeyboardInput.h platform/PlatformCalls.h
                     FrameTimerLogic.h WindowProcException.h platform/WindowProcException.h
                     wgl/DummyGLWindow.h wgl/ProcAddress.h velmora/platform/PlatformCalls.h
                     velmora/FrameTimerLogic.h velmora/input/InputEventsLogic.h
                     velmora/WindowProcException.h velmora/wgl/DummyGLWindow.h
                     velmora/wgl/ExtensionListLogic.h glad/gl.h)

probe() {
  local dir=$1 header=$2
  cmake --build "$dir" --target "probe_$(echo "$header" | tr -c 'A-Za-z0-9\n' _)" >"$dir/probe.log" 2>&1
}

run() {
  local name=$1
  shift
  local probes
  probes=$(IFS=';'; echo "${public_headers[*]};${unreachable_headers[*]}")
  cmake -S "$source/tests/consumer" -B "$work/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release "-DVELMORA_PROBE_HEADERS=$probes" "$@" >/dev/null
  cmake --build "$work/$name" -j "$(nproc)" >/dev/null
  local program code
  for program in first_window gl_window own_glad_window; do
    code=0
    # Through the launcher, which passes on the program's own exit code; the test's timeout bounds it.
    "$source/scripts/wine-run" wine "$work/$name/$program.exe" || code=$?
    echo "$name: $program.exe exited with $code"
    [ "$code" -eq 0 ] || fail "$name: $program.exe exited with $code"
  done

  # velmora::dpi_awareness embeds its manifest; a program that does not link it has none of it.
  grep -q 'PerMonitorV2, PerMonitor' "$work/$name/gl_window.exe" ||
    fail "$name: gl_window.exe links velmora::dpi_awareness but carries no per-monitor manifest"
  ! grep -q 'PerMonitorV2' "$work/$name/first_window.exe" ||
    fail "$name: first_window.exe is DPI-aware without asking"
  echo "$name: velmora::dpi_awareness gave gl_window.exe its per-monitor DPI manifest"

  local header
  for header in "${public_headers[@]}"; do
    probe "$work/$name" "$header" || { cat "$work/$name/probe.log" >&2; fail "$name: <$header> does not compile on its own"; }
  done
  for header in "${unreachable_headers[@]}"; do
    if probe "$work/$name" "$header"; then
      fail "$name: <$header> is reachable"
    fi
    # The build must fail for the missing file, not for something else.
    grep -Eq "No such file|file not found|Cannot open include file" "$work/$name/probe.log" ||
      { cat "$work/$name/probe.log" >&2; fail "$name: <$header> failed for another reason"; }
  done
  echo "$name: the public headers compile alone; internal headers and bare names are out of reach"
}

run installed -DCMAKE_PREFIX_PATH="$work/prefix"
# As a subproject with every default untouched.
run subdirectory -DVELMORA_SOURCE_DIR="$source" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

# A subproject imposes nothing: no warnings as errors anywhere in the consumer's build, no
# floating-point flags on the consumer's own sources, none of the framework's tests, demo or
# benchmarks, and nothing to install.
python3 - "$work/subdirectory" "$source" <<'PYTHON' || fail "the subproject imposes flags or targets"
import json, os, shlex, sys
binary = os.path.realpath(sys.argv[1])
source = os.path.realpath(sys.argv[2])
def under(path, *folders):
    return any(path.startswith(folder + os.sep) for folder in folders)
consumer = (os.path.join(source, "tests", "consumer"), binary)
library = tuple(os.path.join(source, folder) for folder in ("framework", "loader")) + \
    (os.path.join(binary, "velmora"),)
bad = []
for entry in json.load(open(os.path.join(binary, "compile_commands.json"))):
    arguments = shlex.split(entry["command"])
    path = os.path.realpath(entry["file"])
    if "-Werror" in arguments or "/WX" in arguments:
        bad.append(("warnings as errors", path))
    if under(path, *library):
        continue
    if not under(path, *consumer):
        bad.append(("neither the library nor the consumer", path))
    elif any(a in ("-msse2", "-mfpmath=sse") for a in arguments):
        bad.append(("floating-point flags", path))
for reason, path in bad:
    print(f"subdirectory: {reason}: {path}", file=sys.stderr)
if not bad:
    print("subdirectory: no -Werror, no floating-point flags on the consumer's sources, "
          "nothing of the framework but the library")
sys.exit(1 if bad else 0)
PYTHON
cmake --install "$work/subdirectory" --prefix "$work/subdirectory-prefix" >/dev/null
if [ -e "$work/subdirectory-prefix" ] && find "$work/subdirectory-prefix" -mindepth 1 | grep -q .; then
  find "$work/subdirectory-prefix" -type f >&2
  fail "installing the consumer installed the framework"
fi
echo "subdirectory: cmake --install of the consumer installs nothing"

[ ! -e "$work/prefix/include/velmora/platform" ] || fail "the table of platform calls is installed"
if find "$work/prefix/include" -name '*Logic.h' | grep -q .; then
  fail "decision headers are installed"
fi
