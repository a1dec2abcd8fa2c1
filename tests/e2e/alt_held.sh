# Full screen toggles once per press of Enter while Alt stays held, not on every step both keys are
# down; Enter without Alt, and Alt pressed while Enter is already held, toggle nothing.
source "$(dirname "$0")/lib.sh"

e2e_start_demo
window=$(e2e_wait_window ".* Framework Demo")
title=$(xdotool getwindowname "$window")
windowed=$(e2e_geometry "$window")
read -r screen_w screen_h < <(e2e_screen_size)
full="0 0 $screen_w $screen_h"

# Enough steps for a wrong toggle to have happened, and frames for it to have shown.
settle() {
  sleep 0.5
  e2e_wait_frames 3
}

e2e_hold_key Return
settle
e2e_expect_geometry "$title" "$windowed" framed

xdotool keydown Return
e2e_steps_see_keys
xdotool keydown Alt_L
e2e_steps_see_keys
xdotool keyup Alt_L keyup Return
settle
e2e_expect_geometry "$title" "$windowed" framed

# Alt stays down across both presses of Enter; each press is held for many steps.
xdotool keydown Alt_L
e2e_steps_see_keys
xdotool keydown Return
e2e_steps_see_keys
e2e_steps_see_keys
xdotool keyup Return
settle
e2e_expect_geometry "$title" "$full"
xdotool keydown Return
e2e_steps_see_keys
e2e_steps_see_keys
xdotool keyup Return
settle
e2e_expect_geometry "$title" "$windowed" framed
xdotool keyup Alt_L

e2e_escape_and_expect_exit_zero
echo "PASS: one toggle per press of Enter with Alt held; none without Alt or with Alt after Enter"
