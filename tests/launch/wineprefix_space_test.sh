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

# More than any disk here has; a stand-in wineboot on PATH shows whether it was reached.
mkdir "$work/bin"
printf '#!/bin/sh\ntouch "%s/wineboot-ran"\n' "$work" >"$work/bin/wineboot"
chmod +x "$work/bin/wineboot"
status=0
output=$(PATH="$work/bin:$PATH" VELMORA_WINEPREFIX="$work/prefix" bash -c 'source "$1"; VELMORA_WINEPREFIX_KIB=$2; velmora_start_wine' _ "$lib" $((1 << 50)) 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "exit code $status, expected 1; output: $output"
message=$(grep '^error: ' <<<"$output") || fail "no error line: $output"
[[ "$message" =~ ^"error: a Wine prefix needs about $(((1 << 50) / 1024)) MB of disk; "[0-9]+" MB are free for $work/prefix"$ ]] ||
  fail "no clear message: $output"
[ ! -e "$work/wineboot-ran" ] || fail "wineboot ran although the disk cannot hold the prefix"
[ ! -e "$work/prefix" ] || fail "the prefix folder was made"
echo "a prefix the disk cannot hold: stopped before wineboot with: ${message#error: }"
