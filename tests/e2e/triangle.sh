# The triangle example as a person sees it: the triangle's colour at the centre of the client area
# and the clear colour in its corners, its area the same at every angle; Space stops the turning
# (held, it stays stopped), sideways mouse motion (raw input) turns it and stops when the mouse
# does, Escape ends the program with exit code 0. Every picture is judged once, after the program's
# steps have seen the input: no retries that a fault could pass by chance.
source "$(dirname "$0")/lib.sh"

# The fragment shader's (1.0, 0.6, 0.1) as it shows on screen.
TRIANGLE_COLOUR="255,153,26"

# Prints how many pixels of the client area differ between screenshots $1 and $2 by more than the
# rounding of one channel.
client_pixels_differing() {
  local crop="${client_w}x$client_h+$left+$top" count
  convert "$1" -crop "$crop" +repage "$PWD/$E2E_NAME-a.png" &&
    convert "$2" -crop "$crop" +repage "$PWD/$E2E_NAME-b.png" ||
    e2e_fail "the client area of $1 or $2 could not be cut out"
  count=$(compare -metric AE -fuzz 2% "$PWD/$E2E_NAME-a.png" "$PWD/$E2E_NAME-b.png" null: 2>&1 || true)
  # compare prints the count, in some versions in floating-point notation.
  printf '%.0f\n' "$count" 2>/dev/null || e2e_fail "compare printed \"$count\""
}

# Prints how many pixels of the client area of screenshot $1 have the triangle's colour.
triangle_pixels() {
  convert "$1" -crop "${client_w}x$client_h+$left+$top" +repage -fuzz 2% -fill white \
    -opaque "rgb($TRIANGLE_COLOUR)" -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' \
    info: || e2e_fail "the triangle's pixels of $1 could not be counted"
}

# Fails unless the triangle in screenshot $1 covers its area within 5%: an equilateral triangle of
# circumradius 0.8 in clip space, scaled to square pixels by the shorter side of the client area
# (half of it per clip unit).
expect_triangle_area() {
  local pixels side expected
  pixels=$(triangle_pixels "$1")
  side=$((client_w < client_h ? client_w : client_h))
  # (3 sqrt(3) / 4) r^2 clip units, each (side / 2)^2 pixels.
  expected=$(awk -v s="$side" 'BEGIN { printf "%d", 3 * sqrt(3) / 4 * 0.64 * (s / 2) ^ 2 }')
  awk -v p="$pixels" -v e="$expected" 'BEGIN { exit !(p >= e * 0.95 && p <= e * 1.05) }' ||
    e2e_fail "the triangle of $1 covers $pixels pixels, expected $expected within 5% ($2)"
}

# Fails unless two screenshots half a second apart show the same client area ($1: when).
expect_still() {
  local a b moved
  a=$(e2e_screenshot "still-$1-a")
  sleep 0.5
  b=$(e2e_screenshot "still-$1-b")
  moved=$(client_pixels_differing "$a" "$b")
  [ "$moved" -eq 0 ] || e2e_fail "$moved pixels changed in half a second $1"
  still=$b
}

e2e_start_demo
window=$(e2e_wait_window "Triangle.*")

read -r screen_w screen_h < <(e2e_screen_size)
client_w=$((screen_w / 2))
client_h=$((screen_h / 2))
left=$(((screen_w - client_w) / 2))
top=$(((screen_h - client_h) / 2))
right=$((left + client_w - 1))
bottom=$((top + client_h - 1))
centre_x=$((left + client_w / 2))
centre_y=$((top + client_h / 2))

# The first frames: up to 10 s on a busy machine.
for _ in $(seq 100); do
  shot=$(e2e_screenshot start)
  e2e_same_colour "$(e2e_pixel "$shot" "$centre_x" "$centre_y")" "$TRIANGLE_COLOUR" && break
  sleep 0.1
done
e2e_expect_pixel "$shot" "$centre_x" "$centre_y" "$TRIANGLE_COLOUR"
for corner in "$left $top" "$right $top" "$left $bottom" "$right $bottom"; do
  read -r x y <<<"$corner"
  e2e_expect_pixel "$shot" "$x" "$y" "$E2E_CLEAR_COLOUR"
done
expect_triangle_area "$shot" "turning at the start"

# Space stops the turning, once: while it is held (a program that toggled on every step it sees
# the key down would keep turning) and after it is let go, two screenshots half a second apart
# show the same picture.
xdotool mousemove "$((left + client_w / 4))" "$((top + client_h / 4))"
xdotool keydown space
e2e_steps_see_keys
expect_still "while Space is held"
xdotool keyup space
e2e_steps_see_keys
expect_still "after Space"
still_b=$still
expect_triangle_area "$still_b" "stopped"

# Sideways motion over the window (raw input) turns it: many pixels change, and the centre keeps
# the triangle's colour.
for _ in $(seq 10); do
  xdotool mousemove_relative -- 30 0
  sleep 0.02
done
# The steps have seen the motion and its end: the turn is done, and the picture stays.
e2e_steps_see_keys
turned=$(e2e_screenshot turned)
changed=$(client_pixels_differing "$still_b" "$turned")
[ "$changed" -gt 1000 ] || e2e_fail "only $changed pixels changed after the mouse moved"
e2e_expect_pixel "$turned" "$centre_x" "$centre_y" "$TRIANGLE_COLOUR"
expect_triangle_area "$turned" "turned by the mouse"
expect_still "after the mouse stopped"

e2e_escape_and_expect_exit_zero
echo "PASS: triangle at the centre, clear colour in the corners; mouse motion changed $changed pixels"
