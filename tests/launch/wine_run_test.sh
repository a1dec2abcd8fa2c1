# The launcher retries a launch that Wine failed, and nothing else: a stand-in loader plays
# start.exe, failing to launch a given number of times before it runs the "program", which answers
# with a given exit code and output.
set -euo pipefail
wine_run=${1:?usage: $0 path/to/wine-run}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in loader: start.exe /exec PROGRAM ARGS. PROGRAM is "failures:code:text": the first
# `failures` launches end as Wine's launcher does when CreateProcess fails (with status 1, or the
# status after "/" in `failures`, as when Wine's server kills the launcher in its teardown), then
# `text` goes to standard error and `code` is the exit code.
cat >"$work/loader" <<'LOADER'
#!/usr/bin/env bash
[ "$1 $2" = "start.exe /exec" ] || { echo "bad arguments: $*" >&2; exit 99; }
IFS=: read -r failures code text <<<"$3"
failure_status=1
case $failures in */*) failure_status=${failures#*/} failures=${failures%/*} ;; esac
count_file=$(dirname "$0")/launches
count=$(($(cat "$count_file" 2>/dev/null || echo 0) + 1))
echo "$count" >"$count_file"
if [ "$count" -le "$failures" ]; then
  printf 'Application could not be started, or no application associated with the specified file.\r\nShellExecuteEx failed: Internal error.\r\n\r\n' >&2
  exit "$failure_status"
fi
echo "ran with: ${*:4}"
[ -n "$text" ] && echo "$text" >&2
exit "$code"
LOADER
chmod +x "$work/loader"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# program, expected exit code, expected launches, whether a retry note shows
cases=(
  "0:0:|0|1|no"
  "0:3:|3|1|no"
  "1:0:|0|2|yes"
  "2:5:|5|3|yes"
  "3:0:|1|3|yes"
  "1/137:0:|0|2|yes"
  "0:137:|137|1|no"
  "0:1:ShellExecuteEx failed: File not found.|1|1|no"
  "0:1:the program said ShellExecuteEx failed: Internal error. in passing|1|1|no"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r program code launches note <<<"$entry"
  rm -f "$work/launches"
  status=0
  "$wine_run" "$work/loader" "$program" "an argument" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq "$code" ] || fail "$program: exit code $status, expected $code"
  [ "$(cat "$work/launches")" -eq "$launches" ] ||
    fail "$program: $(cat "$work/launches") launches, expected $launches"
  failures=${program%%:*}
  if [ "$launches" -gt "${failures%/*}" ]; then
    grep -qx "ran with: an argument" "$work/out" || fail "$program: the program's output was lost"
  fi
  if [ "$note" = yes ]; then
    grep -q "^wine-run: Wine failed to launch" "$work/err" || fail "$program: no note of the retry"
  else
    ! grep -q "^wine-run:" "$work/err" || fail "$program: a note although nothing was retried"
  fi
done
echo "PASS: only a launch that Wine failed is tried again, at most three times"
