# The Dear ImGui tool as a person uses it: the checkbox switches the clear colour, the slider drags,
# a button resets it, text typed into the field (outside any ANSI code page) comes back as typed,
# Alt opens the menu bar and F10 the demo window (both system keys, which reach Dear ImGui's Win32
# backend only through the framework's hook for every message), the panel follows a resized window,
# the idle tool uses next to no processor time, File > Quit ends it with exit code 0 and its text in
# the final state, and at 144 DPI everything is half as large again. Clicks and key strokes are
# quick (press and release back to back, no hold), as a person's often are. The tool prints its
# state on every change (--print-state): what it shows and where its items are.
#   imgui.sh ImGuiTool.exe message_sender.exe
source "$(dirname "$0")/lib.sh"

SENDER=${2:?usage: $0 ImGuiTool.exe message_sender.exe}
E2E_ARGUMENTS=(--print-state)
# The tool's title, and backgrounds as they show on screen: the checkbox switches from the
# framework's blue to (0.1, 0.1, 0.12), which the slider at its lowest brightness, 0.2, dims.
TITLE="Dear ImGui on velmora"
DARK_COLOUR="26,26,31"
DIMMED_COLOUR="5,5,6"
# What the text field is given, as xdotool key names, and as UTF-8.
TYPED_KEYS=(a eacute EuroSign Cyrillic_ZHE z)
TYPED_TEXT="aé€Жz"
# The idle tool may use at most this many clock ticks of processor time in IDLE_SECONDS: 2% of one
# core.
IDLE_SECONDS=10
IDLE_TICKS=$(($(getconf CLK_TCK) * IDLE_SECONDS * 2 / 100))

# The latest state line the tool printed, and one of its fields (name is the rest of the line).
state_line() {
  tr -d '\r' <"$E2E_OUTPUT" 2>/dev/null | grep '^state ' | tail -n 1 || true
}
state_field() {
  if [ "$1" = name ]; then
    state_line | sed -n 's/.* name=//p'
  else
    state_line | sed -n "s/.* $1=\([^ ]*\).*/\1/p"
  fi
}

# Waits until field $1 of the state reads $2; fails with the latest state when it does not.
expect_state() {
  local field=$1 wanted=$2 deadline=$((SECONDS + E2E_CHANGE_SECONDS))
  while [ "$(state_field "$field")" != "$wanted" ]; do
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail_ended "while waiting for $field=$wanted"
    [ "$SECONDS" -lt "$deadline" ] ||
      e2e_fail "$field is \"$(state_field "$field")\", expected \"$wanted\" (state: $(state_line))"
    sleep 0.05
  done
}

# The screen point of client pixel ($1, $2).
screen_point() {
  local origin_x origin_y
  IFS=, read -r origin_x origin_y <<<"$(state_field origin)"
  echo "$((origin_x + $1)) $((origin_y + $2))"
}

# The screen point at the centre of item $1 (file, checkbox, slider, reset, field), or $2 pixels
# from its left edge when given.
item_point() {
  local x y w h
  IFS=, read -r x y w h <<<"$(state_field "$1")"
  [ -n "$h" ] || e2e_fail "the state names no place for $1: $(state_line)"
  screen_point "$((x + ${2:-$((w / 2))}))" "$((y + h / 2))"
}

# The screen point right of the panel, in the middle of the cleared part of the client area.
cleared_point() {
  local width height panel_width
  IFS=x read -r width height <<<"$(state_field client)"
  IFS=x read -r panel_width _ <<<"$(state_field panel)"
  screen_point "$(((panel_width + width) / 2))" "$((height / 2))"
}

# Waits for the pixel at screen point "$1" to show colour $2; fails with what it showed.
expect_colour_at() {
  local x y shot deadline=$((SECONDS + E2E_CHANGE_SECONDS))
  read -r x y <<<"$1"
  while :; do
    shot=$(e2e_screenshot "$3")
    e2e_same_colour "$(e2e_pixel "$shot" "$x" "$y")" "$2" && return 0
    [ "$SECONDS" -lt "$deadline" ] || e2e_expect_pixel "$shot" "$x" "$y" "$2"
    sleep 0.1
  done
}

# xdotool presses a key the keyboard map lacks by mapping it to a spare key code for the moment of
# the press, and Wine may read the map after it was put back (seen: é lost in two runs of three).
# So such keys get spare key codes of their own before the tool starts, until the test ends: low
# ones, since Wine gives virtual keys to the key codes in order and runs out before the highest.
mapped_codes=()
unmap_keys() {
  local code
  for code in "${mapped_codes[@]}"; do xmodmap -e "keycode $code =" 2>/dev/null || true; done
}
velmora_on_exit unmap_keys
velmora_on_exit e2e_cleanup
read -r -a spare_codes <<<"$(xmodmap -pke | awk '$1 == "keycode" && $2 > 8 && NF == 3 { print $2 }' | tr '\n' ' ')"
for key in "${TYPED_KEYS[@]}"; do
  xmodmap -pke | grep -qw -- "$key" && continue
  [ "${#spare_codes[@]}" -gt 0 ] || e2e_fail "the keyboard map has no spare key code for $key"
  xmodmap -e "keycode ${spare_codes[0]} = $key" || e2e_fail "xmodmap could not map $key"
  mapped_codes+=("${spare_codes[0]}")
  spare_codes=("${spare_codes[@]:1}")
done

e2e_start_demo
e2e_wait_window "$TITLE" >/dev/null
expect_state menu none
expect_colour_at "$(cleared_point)" "$E2E_CLEAR_COLOUR" start

# The checkbox: a click switches the background to dark.
read -r x y <<<"$(item_point checkbox)"
xdotool mousemove "$x" "$y" click 1
expect_state dark 1
expect_colour_at "$(cleared_point)" "$DARK_COLOUR" dark

# The slider, taken in its middle (its item ends with the label) and dragged beyond its left end,
# stops at its lowest value.
IFS=, read -r _ _ slider_w _ <<<"$(state_field slider)"
read -r x y <<<"$(item_point slider $((slider_w / 3)))"
xdotool mousemove "$x" "$y" mousedown 1
expect_state active slider
xdotool mousemove "$((x - slider_w - 20))" "$y"
expect_state brightness 0.20
xdotool mouseup 1
expect_state active none
expect_colour_at "$(cleared_point)" "$DIMMED_COLOUR" dimmed

# Text beyond the ANSI code page, typed into the field and read back; Return leaves the field.
read -r x y <<<"$(item_point field $((slider_w / 3)))"
xdotool mousemove "$x" "$y" click 1
expect_state active field
for key in "${TYPED_KEYS[@]}"; do
  xdotool key "$key"
done
expect_state name "$TYPED_TEXT"
xdotool key Return
expect_state active none

# Alt alone takes the keyboard to the menu bar, Space opens its first menu, Escape closes it.
xdotool key Alt_L
expect_state focus file
xdotool key space
expect_state menu File
xdotool key Escape
expect_state menu none

# F10 shows Dear ImGui's demo window and hides it again.
xdotool key F10
expect_state demo 1
xdotool key F10
expect_state demo 0

# Resized from another program, the window's panel follows: it spans the new height, and the
# cleared part fills the rest.
window=$(state_field window)
read -r origin_x origin_y <<<"$(screen_point 0 0)"
"$E2E_WINE_RUN" "$E2E_LOADER" "$SENDER" "$window" place 100 80 1300 800 >/dev/null ||
  e2e_fail "message_sender could not place the window"
deadline=$((SECONDS + E2E_CHANGE_SECONDS))
while [ "$(state_field client)" = 960x540 ]; do
  [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the client area did not change: $(state_line)"
  sleep 0.05
done
IFS=x read -r new_w new_h <<<"$(state_field client)"
expect_state panel "$(state_field panel | cut -dx -f1)x$new_h"
[ "$new_w" -gt 960 ] && [ "$new_h" -gt 540 ] || e2e_fail "the client area is $new_w x $new_h"
expect_colour_at "$(cleared_point)" "$DIMMED_COLOUR" resized
read -r x y <<<"$(screen_point $((new_w - 2)) $((new_h - 2)))"
expect_colour_at "$x $y" "$DIMMED_COLOUR" resized

# Idle, with the pointer away from the window: no input for IDLE_SECONDS, and next to no
# processor time. (With the pointer over it, Wine's tracking of the pointer's leaving, which the
# Win32 backend asks for, wakes the wait mode a few times a second: 25 frames in 10 s here.)
pid=$(e2e_demo_pids | head -n 1)
[ -n "$pid" ] || e2e_fail "the tool's process was not found"
xdotool mousemove 10 10
frames=$(e2e_frames)
before=$(e2e_cpu_ticks "$pid")
sleep "$IDLE_SECONDS"
used=$(($(e2e_cpu_ticks "$pid") - before))
frames=$(($(e2e_frames) - frames))
[ "$used" -le "$IDLE_TICKS" ] ||
  e2e_fail "the idle tool used $used clock ticks in $IDLE_SECONDS s (at most $IDLE_TICKS), $frames frames"

# The button, on a click with no hold (press and release back to back, most often both before the
# tool's next frame): the brightness is back at its top, the background dark again.
read -r x y <<<"$(item_point reset)"
xdotool mousemove "$x" "$y" click 1
expect_state brightness 1.00
expect_colour_at "$(cleared_point)" "$DARK_COLOUR" reset

# File > Quit, by the keyboard: exit code 0, and the final state still has the text.
xdotool key Alt_L
expect_state focus file
xdotool key space
expect_state focus quit
xdotool key space
e2e_wait_exit
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the tool exited with code $E2E_STATUS after File > Quit"
final=$(tr -d '\r' <"$E2E_OUTPUT" | grep '^final ' || true)
[ "${final#* name=}" = "$TYPED_TEXT" ] || e2e_fail "the final state is \"$final\""

# At 144 DPI (the system's LogPixels, in a copy of the prefix on a display of its own) the content
# scale is 1.5, and the panel and its text are half as large again.
panel_w=$(state_field panel | cut -dx -f1)
e2e_own_desktop "" 144
E2E_OUTPUT="$PWD/$E2E_NAME-output-144.log"
e2e_start_demo
e2e_wait_window "$TITLE" >/dev/null
expect_state scale 1.50
expect_state panel "$((panel_w * 3 / 2))x$(state_field client | cut -dx -f2)"
"$E2E_WINE_RUN" "$E2E_LOADER" "$SENDER" "$(state_field window)" message 0x10 0 0 >/dev/null ||
  e2e_fail "message_sender could not close the window"
e2e_wait_exit
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the tool exited with code $E2E_STATUS after WM_CLOSE"

echo "PASS: checkbox, slider, text $TYPED_TEXT, Alt menu, F10 demo, resize to ${new_w}x$new_h," \
  "idle $IDLE_SECONDS s: $used clock ticks of $(getconf CLK_TCK) a second, $frames frames;" \
  "reset button; File > Quit; at 144 DPI a panel $((panel_w * 3 / 2)) pixels wide"
