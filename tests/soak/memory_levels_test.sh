#!/usr/bin/env bash
# The soak's memory levels: each case writes samples (10 s apart, 20 minutes) whose memory moves
# between fixed levels the way the demo's does, with or without a steady leak below them, and
# checks the lowest level of the first and the last window and the growth figure.
set -euo pipefail
levels_awk="$(dirname "$0")/memory_levels.awk"
samples=$(mktemp)
trap 'rm -f "$samples"' EXIT
failures=0

# Writes the samples: base kB at 0 s, leak kB per minute, and level excursions "FROM-TO:KB"
# (seconds, the level's extra kB); before warm the figure is inflated, as while a driver settles.
write_samples() {
  local base=$1 leak=$2 warm=$3 excursions=$4 seconds=${5:-1200}
  awk -v base="$base" -v leak="$leak" -v warm="$warm" -v excursions="$excursions" -v end="$seconds" 'BEGIN {
    print "seconds,private_dirty_kb,rss_kb"
    n = split(excursions, list, " ")
    for (t = 0; t <= end; t += 10) {
      value = base + leak * t / 60
      if (t < warm) value += 150000 - t * 1000
      for (i = 1; i <= n; i++) {
        split(list[i], part, "[-:]")
        if (t >= part[1] + 0 && t < part[2] + 0) value += part[3]
      }
      printf "%d,%d,%d\n", t, value, value + 90000
    }
  }' >"$samples"
}

# Runs the figure over the samples; sets first_level, last_level, windows and growth.
measure() {
  local output
  output=$(awk -F, -v column=2 -v warm=60 -f "$levels_awk" "$samples")
  first_level=$(awk '$1 == "window" { print $4; exit }' <<<"$output")
  last_level=$(awk '$1 == "window" { v = $4 } END { print v }' <<<"$output")
  windows=$(grep -c '^window ' <<<"$output" || true)
  growth=$(awk '$1 == "growth" { print $2 }' <<<"$output")
}

# name | base | leak kB/min | excursions | run seconds | first level | last level | growth lo | hi
cases=(
  "levels that come back, the last samples high|42000|0|300-400:65000 700-900:16000 1170-1201:65000|1200|42000|42000|-1|1"
  "a level held across a whole window boundary|42000|0|200-290:16000 580-700:16000|1200|42000|42000|-1|1"
  "a level change that stays to the end|42000|0|500-1201:16000|1200|42000|58000|-1|1"
  "a level every other window, the last one high|42000|0|180-290:16000 410-520:16000 630-750:16000 860-980:16000 1090-1201:16000|1200|42000|58000|-1|1"
  "a small step, then a level held through a whole window and left|42000|0|250-1201:1000 520-745:16000|1200|42000|43000|-1|1"
  "a slow leak below the same levels|42000|100|300-400:65000 700-900:16000 1170-1201:65000|1200|42100|43816|99|101"
  "a fast leak with no levels|42000|2000|-|1200|44000|78333|1990|2010"
  "a short run: two windows|42000|0|150-170:65000|180|42000|42000|-1|1"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name base leak excursions seconds want_first want_last growth_lo growth_hi <<<"$entry"
  [ "$excursions" = - ] && excursions=""
  write_samples "$base" "$leak" 60 "$excursions" "$seconds"
  measure
  if [ "$first_level" != "$want_first" ] || [ "$last_level" != "$want_last" ] ||
    ! awk -v g="$growth" -v lo="$growth_lo" -v hi="$growth_hi" 'BEGIN { exit !(g >= lo && g <= hi) }' ||
    [ "$windows" -lt 2 ]; then
    echo "FAIL $name: levels $first_level .. $last_level kB (want $want_first .. $want_last)," \
      "growth $growth kB/min (want $growth_lo .. $growth_hi), $windows windows"
    failures=$((failures + 1))
  else
    echo "ok   $name: levels $first_level .. $last_level kB, growth $growth kB/min, $windows windows"
  fi
done
[ "$failures" -eq 0 ]
