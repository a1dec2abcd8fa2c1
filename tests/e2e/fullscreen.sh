# Alt+Enter makes the demo cover the whole screen; a second Alt+Enter brings it back to the same
# place and size. The right Alt key serves as the left one does, and Escape ends it from full screen
# too.
source "$(dirname "$0")/lib.sh"

# Holds Alt ($1) and Enter until the demo's steps have seen them.
alt_enter() {
  e2e_hold_key "$1" Return
}

e2e_start_demo
window=$(e2e_wait_window ".* Framework Demo")
title=$(xdotool getwindowname "$window")
windowed=$(e2e_geometry "$window")
read -r screen_w screen_h < <(e2e_screen_size)
full="0 0 $screen_w $screen_h"

for alt in Alt_L Alt_R; do
  alt_enter "$alt"
  e2e_expect_geometry "$title" "$full"
  # Frames drawn at the new size.
  e2e_wait_frames 3
  shot=$(e2e_screenshot "$alt")
  for point in "0 0" "$((screen_w - 1)) 0" "0 $((screen_h - 1))" \
    "$((screen_w - 1)) $((screen_h - 1))"; do
    read -r x y <<<"$point"
    e2e_expect_pixel "$shot" "$x" "$y" "$E2E_CLEAR_COLOUR"
  done

  alt_enter "$alt"
  e2e_expect_geometry "$title" "$windowed" framed
done

alt_enter Alt_L
e2e_expect_geometry "$title" "$full"
e2e_escape_and_expect_exit_zero
echo "PASS: $windowed -> $full -> $windowed with either Alt key; Escape from full screen gave 0"
