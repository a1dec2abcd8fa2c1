# A driver that makes no OpenGL 3.0 or later context: the start-up failure is reported in a message
# box, and once it is dismissed the demo exits with code 1.
source "$(dirname "$0")/lib.sh"

e2e_start_demo MESA_GL_VERSION_OVERRIDE=2.1
box=$(e2e_wait_window "GL3Application Unhandled Exception")
if xdotool search --onlyvisible --name "Framework Demo\$" >/dev/null 2>&1; then
  e2e_fail "the main window was shown although no context was made"
fi
# The box is modal: the demo waits on it.
sleep 0.5
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail_ended "while its message box was up"
shot=$(e2e_screenshot)

# It has the keyboard focus, as a newly shown modal box does.
xdotool key Return
e2e_wait_exit
[ "$E2E_STATUS" -eq 1 ] || e2e_fail "exit code $E2E_STATUS after the message box, expected 1"
echo "PASS: message box shown (see $shot), exit code 1 after dismissing it"
