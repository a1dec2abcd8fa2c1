# The DPI-aware programs at a system DPI (the prefix's LogPixels): the triangle example, aware
# through velmora::dpi_awareness, and the demo, through its own manifest. Each client area is half
# the screen in real pixels and centred, shows the clear colour, and the example's title shows
# contentScale() as LogPixels / 96.
#   dpi.sh Triangle.exe Demo.exe LOGPIXELS
source "$(dirname "$0")/lib.sh"
DEMO=${2:?usage: $0 Triangle.exe Demo.exe LOGPIXELS}
LOG_PIXELS=${3:?usage: $0 Triangle.exe Demo.exe LOGPIXELS}
PERCENT=$((LOG_PIXELS * 100 / 96))

e2e_own_desktop "" "$LOG_PIXELS"
read -r screen_w screen_h < <(e2e_screen_size)
client_w=$((screen_w / 2))
client_h=$((screen_h / 2))
left=$(((screen_w - client_w) / 2))
top=$(((screen_h - client_h) / 2))

# Checks that window $1 (an unmanaged outer window, as wide a frame left and right as below) frames
# the centred half-screen client, and that the client's corners show the clear colour.
expect_centred_half_screen() {
  local x y w h border
  read -r x y w h < <(e2e_geometry "$1")
  border=$(((w - client_w) / 2))
  [ $((x + border)) -eq "$left" ] && [ $((y + h - border - client_h)) -eq "$top" ] ||
    e2e_fail "window at ($x, $y) size ${w}x$h does not frame a ${client_w}x$client_h client at ($left, $top)"
  e2e_expect_cleared_client "$client_w" "$client_h" "$left" "$top"
}

e2e_start_demo
window=$(e2e_wait_window "Triangle - $client_w x $client_h at $PERCENT% - .*")
expect_centred_half_screen "$window"
e2e_escape_and_expect_exit_zero

E2E_PROGRAM=$DEMO
e2e_start_demo
window=$(e2e_wait_window ".* Framework Demo")
expect_centred_half_screen "$window"
e2e_escape_and_expect_exit_zero
echo "PASS: LogPixels $LOG_PIXELS: the example's and the demo's ${client_w}x$client_h clients centred, the example's scale $PERCENT%"
