# Typed text through onText: a Cyrillic letter, the euro sign, an accented Latin letter and a
# character outside the Basic Multilingual Plane arrive as their code points, in order.
source "$(dirname "$0")/probe_lib.sh"

# xdotool types a character the keymap lacks by mapping it to a spare key for each press and
# mapping it back after, and Wine reads the key when it gets to the event, with whatever meaning
# the key has by then (seen: the first character lost, the euro sign arriving as the é typed after
# it). So the four are put on the Q, W, E and R keys before the probe starts: xdotool then finds
# them mapped, and Wine, which reads the keymap at its start, knows them as keys of their own.
spare_keycodes=(24 25 26 27)
saved_keymap=$(xmodmap -pke | awk '$2 >= 24 && $2 <= 27')
restore_keymap() {
  local line
  while IFS= read -r line; do
    [ -n "$line" ] && xmodmap -e "$line" 2>/dev/null || true
  done <<<"$saved_keymap"
}
E2E_EXTRA_CLEANUP=restore_keymap
keysyms=(Cyrillic_zhe EuroSign eacute U1F600)
for i in 0 1 2 3; do
  xmodmap -e "keycode ${spare_keycodes[$i]} = ${keysyms[$i]}" || e2e_fail "xmodmap could not map ${keysyms[$i]}"
done

probe_start text
before=$(probe_count "^text ")
xdotool key Cyrillic_zhe EuroSign eacute U1F600
probe_wait_line "^text " $((before + 4))
seen=$(grep -E "^text " "$PROBE_OUT" | tail -n +$((before + 1)) | cut -d' ' -f2 | tr -d '\r' | tr '\n' ' ')
[ "$seen" = "U+0436 U+20AC U+00E9 U+1F600 " ] ||
  e2e_fail "onText saw $seen, expected U+0436 U+20AC U+00E9 U+1F600"

e2e_escape_and_expect_exit_zero
echo "PASS: onText saw $seen"
