# Memory levels of a soak: reads its samples (CSV, a header line, seconds in the first column) and
# prints, for the figure in column `column`, the lowest value of each window of the run after the
# first `warm` seconds, and their growth in kB per minute. The process moves between a few fixed
# levels and back, so a single sample, or a line through all samples, mostly tells which level it
# sat on. The growth therefore follows the lowest level reached from each window on to the end (a
# level held through a whole window and left again does not count), and is the median of its steps
# from one window to the next (over the times at which each was first reached): a level change
# that stays moves one step, a leak every step. With two windows there is one step: a short run
# cannot tell a level change from a leak.
#   awk -F, -v column=2 -v warm=60 -f memory_levels.awk samples.csv
# Output, one line each: "window START END LOWEST AT" per window (seconds; AT: when LOWEST was
# first reached), then "growth KB_PER_MINUTE".
# The run after the warm-up is cut into windows of about 2 minutes, at least 2 and at most 12.
BEGIN { n = 0 }
NR == 1 { next }
$1 >= warm { t[n] = $1; v[n] = $column; n++ }
END {
  if (n == 0) {
    print "growth 0"
    exit
  }
  span = t[n - 1] - t[0]
  count = int(span / 120 + 0.5)
  if (count < 2) count = 2
  if (count > 12) count = 12
  if (count > n) count = n
  for (i = 0; i < n; i++) {
    w = span > 0 ? int((t[i] - t[0]) * count / span) : 0
    if (w >= count) w = count - 1
    if (!(w in lowest) || v[i] < lowest[w]) { lowest[w] = v[i]; at[w] = t[i] }
    if (!(w in first)) first[w] = t[i]
    last[w] = t[i]
  }
  for (w = 0; w < count; w++) {
    if (w in lowest) printf "window %d %d %d %d\n", first[w], last[w], lowest[w], at[w]
  }
  # The lowest level from each window on, and when it was reached.
  for (w = count - 1; w >= 0; w--) {
    if (!(w in lowest)) continue
    if (!have || lowest[w] <= reached) { reached = lowest[w]; reachedAt = at[w]; have = 1 }
    onward[w] = reached; onwardAt[w] = reachedAt
  }
  steps = 0
  previous = -1
  for (w = 0; w < count; w++) {
    if (!(w in lowest)) continue
    if (previous >= 0) {
      span = onwardAt[w] - onwardAt[previous]
      step[++steps] = span > 0 ? (onward[w] - onward[previous]) * 60 / span : 0
    }
    previous = w
  }
  for (i = 2; i <= steps; i++) {
    x = step[i]
    for (j = i - 1; j >= 1 && step[j] > x; j--) step[j + 1] = step[j]
    step[j + 1] = x
  }
  growth = steps == 0 ? 0 : (steps % 2 ? step[(steps + 1) / 2] : (step[steps / 2] + step[steps / 2 + 1]) / 2)
  printf "growth %.1f\n", growth
}
