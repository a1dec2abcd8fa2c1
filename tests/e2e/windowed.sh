# The demo as it starts: its title names the context's version, its client area is half the screen,
# centred, and shows the clear colour; Escape ends it with exit code 0.
source "$(dirname "$0")/lib.sh"

e2e_start_demo
window=$(e2e_wait_window ".* Framework Demo")
# llvmpipe hands out a 4.5 core context for the demo's 4.2 request.
title=$(xdotool getwindowname "$window")
[ "$title" = "OpenGL 4.5 Framework Demo" ] || e2e_fail "title \"$title\""

read -r screen_w screen_h < <(e2e_screen_size)
client_w=$((screen_w / 2))
client_h=$((screen_h / 2))
left=$(((screen_w - client_w) / 2))
top=$(((screen_h - client_h) / 2))
right=$((left + client_w - 1))
bottom=$((top + client_h - 1))

# The frame that Wine draws surrounds the client area, as wide on the left as on the right.
read -r x y w h < <(e2e_geometry "$window")
if [ "$x" -ge "$left" ] || [ "$y" -ge "$top" ] || [ $((x + w - 1)) -le "$right" ] ||
  [ $((y + h - 1)) -le "$bottom" ] || [ $((left - x)) -ne $((x + w - 1 - right)) ]; then
  e2e_fail "window at ($x, $y) size ${w}x$h does not frame the client area" \
    "($left, $top)-($right, $bottom)"
fi

# A few frames after showing; then the client area, and only it, has the clear colour.
e2e_wait_frames 3
shot=$(e2e_screenshot)
for corner in "$left $top" "$right $top" "$left $bottom" "$right $bottom" \
  "$((left + client_w / 2)) $((top + client_h / 2))"; do
  read -r x y <<<"$corner"
  e2e_expect_pixel "$shot" "$x" "$y" "$E2E_CLEAR_COLOUR"
done
for outside in "$((left - 1)) $top" "$left $((top - 1))" "$((right + 1)) $bottom" \
  "$right $((bottom + 1))"; do
  read -r x y <<<"$outside"
  e2e_expect_pixel "$shot" "$x" "$y" "$E2E_CLEAR_COLOUR" not
done

e2e_escape_and_expect_exit_zero
echo "PASS: \"$title\", client area ${client_w}x$client_h at ($left, $top), Escape ended it with 0"
