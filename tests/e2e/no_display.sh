# Started without a display, the demo cannot create its window: no message box, nothing runs, and
# it exits with code 1, so that the script or service that started it learns of the failure.
source "$(dirname "$0")/lib.sh"

e2e_start_demo -u DISPLAY
e2e_wait_exit
[ "$E2E_STATUS" -eq 1 ] || e2e_fail "exit code $E2E_STATUS without a display, expected 1"
echo "PASS: exit code 1 without a display"
