# On a driver capped at OpenGL 3.3 the demo's title names 3.3.
source "$(dirname "$0")/lib.sh"

e2e_start_demo MESA_GL_VERSION_OVERRIDE=3.3
window=$(e2e_wait_window ".* Framework Demo")
title=$(xdotool getwindowname "$window")
[ "$title" = "OpenGL 3.3 Framework Demo" ] || e2e_fail "title \"$title\""
e2e_escape_and_expect_exit_zero
echo "PASS: \"$title\""
