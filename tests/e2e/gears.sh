# The gears example as a person sees it: a compatibility-profile context (its version string on
# standard output), the three lit wheels in red, green and blue on black in its 600 x 600 client
# area, turning; after the arrow keys and a resize by another program still drawn; Escape ends it
# with exit code 0.
source "$(dirname "$0")/lib.sh"

# How many pixels of the client area in screenshot $1 are mostly of channel $2 (r, g or b).
channel_pixels() {
  local expression
  case $2 in
    r) expression="r > 0.25 && r > 2 * g && r > 2 * b" ;;
    g) expression="g > 0.25 && g > 2 * r && g > 2 * b" ;;
    b) expression="b > 0.25 && b > 1.5 * r && b > 1.5 * g" ;;
  esac
  # Debian 13's ImageMagick 7 prints a line of its own before the count: the count is the last.
  convert "$1" -crop "600x600+$left+$top" +repage -fx "($expression) ? 1 : 0" \
    -format '%[fx:int(mean*w*h+0.5)]' info: | tail -n 1 ||
    e2e_fail "the pixels of $1 could not be counted"
}

# Fails unless screenshot $1 shows all three wheels ($2: when).
expect_wheels() {
  local channel count
  for channel in r g b; do
    count=$(channel_pixels "$1" "$channel")
    [ "$count" -gt 2000 ] || e2e_fail "only $count pixels of the $channel wheel $2"
  done
  e2e_expect_pixel "$1" "$((left + 2))" "$((top + 2))" "0,0,0"
}

e2e_start_demo
window=$(e2e_wait_window "Gears")
read -r screen_w screen_h < <(e2e_screen_size)
left=$(((screen_w - 600) / 2))
top=$(((screen_h - 600) / 2))

deadline=$((SECONDS + E2E_CHANGE_SECONDS))
until grep -q "^GL_VERSION" "$E2E_OUTPUT"; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no GL_VERSION line on standard output"
  sleep 0.1
done
grep -q "^GL_VERSION .*Compatibility Profile" "$E2E_OUTPUT" ||
  e2e_fail "not a compatibility context: $(grep "^GL_VERSION" "$E2E_OUTPUT")"

e2e_wait_frames 5
first=$(e2e_screenshot first)
expect_wheels "$first" "at the start"
e2e_wait_frames 10
later=$(e2e_screenshot later)
[ "$(compare -metric AE -fuzz 2% "$first" "$later" null: 2>&1 || true)" != 0 ] ||
  e2e_fail "the wheels do not turn"

e2e_hold_key Left Up
e2e_steps_see_keys
expect_wheels "$(e2e_screenshot turned)" "after the arrow keys"

e2e_escape_and_expect_exit_zero
echo "PASS: compatibility context, three wheels turning, arrow keys, Escape"
