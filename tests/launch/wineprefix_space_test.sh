# A Wine prefix that the disk cannot hold stops the run before wineboot, saying how much is needed
# and free, and leaves nothing behind.
set -euo pipefail
lib=${1:?usage: $0 path/to/scripts/lib.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# shellcheck source=/dev/null
source "$lib"
# A folder not made yet is read on its nearest existing parent.
free=$(velmora_free_kib "$work/not/yet/made")
[[ "$free" =~ ^[0-9]+$ ]] || fail "velmora_free_kib gave '$free' for a folder not yet made under $work"

# Stand-ins for Wine's commands on PATH: each notes that it ran and succeeds.
mkdir "$work/bin"
for command in wineboot wineserver wine; do
  printf '#!/bin/sh\ntouch "%s/%s-ran"\n' "$work" "$command" >"$work/bin/$command"
  chmod +x "$work/bin/$command"
done
# Sets up the prefix $1 with $2 KiB asked for it.
start_wine() {
  PATH="$work/bin:$PATH" VELMORA_WINEPREFIX="$1" bash -c \
    'source "$1"; VELMORA_WINEPREFIX_KIB=$2; velmora_start_wine' _ "$lib" "$2" 2>&1
}

# A prefix the disk holds goes on to wineboot.
start_wine "$work/small" 1 >/dev/null || fail "a prefix of 1 KiB was refused"
[ -e "$work/wineboot-ran" ] || fail "wineboot did not run for a prefix the disk holds"
rm -f "$work/wineboot-ran"

# More than any disk here has.
status=0
output=$(start_wine "$work/prefix" $((1 << 50))) || status=$?
[ "$status" -eq 1 ] || fail "exit code $status, expected 1; output: $output"
message=$(grep '^error: ' <<<"$output") || fail "no error line: $output"
[[ "$message" =~ ^"error: a Wine prefix needs about $(((1 << 50) / 1024)) MB of disk; "[0-9]+" MB are free for $work/prefix"$ ]] ||
  fail "no clear message: $output"
[ ! -e "$work/wineboot-ran" ] || fail "wineboot ran although the disk cannot hold the prefix"
[ ! -e "$work/prefix" ] || fail "the prefix folder was made"
echo "a prefix the disk cannot hold: stopped before wineboot with: ${message#error: }"
