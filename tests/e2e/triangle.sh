# The triangle example as a person sees it: the triangle's colour at the centre of the client area
# and the clear colour in its corners; Space stops the turning, sideways mouse motion (raw input)
# turns it, Escape ends the program with exit code 0.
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

# Space stops the turning: then two screenshots half a second apart show the same picture. Held
# until the program's steps have seen it down, however slow a pass of the frame loop is.
xdotool mousemove "$((left + client_w / 4))" "$((top + client_h / 4))"
e2e_hold_key space
moved=-1
for _ in $(seq 20); do
  still_a=$(e2e_screenshot still-a)
  sleep 0.5
  still_b=$(e2e_screenshot still-b)
  moved=$(client_pixels_differing "$still_a" "$still_b")
  [ "$moved" -eq 0 ] && break
done
[ "$moved" -eq 0 ] || e2e_fail "$moved pixels still changed in half a second after Space"

# Sideways motion over the window (raw input) turns it: many pixels change, and the centre keeps
# the triangle's colour.
for _ in $(seq 10); do
  xdotool mousemove_relative -- 30 0
  sleep 0.02
done
changed=0
for _ in $(seq 50); do
  turned=$(e2e_screenshot turned)
  changed=$(client_pixels_differing "$still_b" "$turned")
  [ "$changed" -gt 1000 ] && break
  sleep 0.1
done
[ "$changed" -gt 1000 ] || e2e_fail "only $changed pixels changed after the mouse moved"
e2e_expect_pixel "$turned" "$centre_x" "$centre_y" "$TRIANGLE_COLOUR"

e2e_escape_and_expect_exit_zero
echo "PASS: triangle at the centre, clear colour in the corners; mouse motion changed $changed pixels"
