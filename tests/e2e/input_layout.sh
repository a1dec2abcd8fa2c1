# Scan codes are positions: the same physical keys give the same scan codes under a US and a French
# X keyboard layout, while their virtual keys follow the layout (Q and W under US are A and Z under
# French). Wine reads the layout when a program starts, so each layout gets a run of its own.
source "$(dirname "$0")/probe_lib.sh"

restore_layout() {
  setxkbmap us || true
}
E2E_EXTRA_CLEANUP=restore_layout

# Presses the keysyms named under layout $1 and sets PRESSES to "vk scan " of each key's press.
presses() {
  local layout=$1
  shift
  setxkbmap "$layout" || e2e_fail "setxkbmap $layout failed"
  probe_start keys
  local key count=0
  for key in "$@"; do
    xdotool key "$key"
    count=$((count + 1))
    probe_wait_line "^key .* down=1 repeat=0" "$count"
  done
  PRESSES=$(grep -E "^key .* down=1 repeat=0" "$PROBE_OUT" |
    sed 's/^key vk=\([^ ]*\) scan=\([^ ]*\).*/\1 \2/' | tr '\n' ' ')
  e2e_escape_and_expect_exit_zero
}

presses us q w
us=$PRESSES
presses fr a z
fr=$PRESSES
# The Q and W keys: virtual keys 0x51 and 0x57 under US, 0x41 and 0x5A under French; scan codes
# 0x10 and 0x11 under both.
[ "$us" = "0x51 0x0010 0x57 0x0011 " ] || e2e_fail "under us the keys gave (vk scan) $us"
[ "$fr" = "0x41 0x0010 0x5A 0x0011 " ] || e2e_fail "under fr the same keys gave (vk scan) $fr"
echo "PASS: scan codes 0x10, 0x11 under both layouts; virtual keys Q W (us) and A Z (fr)"
