# The executable carries its application manifest: run as the invoker, without UI access, and
# DPI-aware per monitor (v2, else v1).
# Arguments: the executable (the demo, or a program linking velmora::dpi_awareness) and the
# toolchain's windres.
set -euo pipefail
demo=${1:?usage: $0 Demo.exe windres}
windres=${2:?usage: $0 Demo.exe windres}

resources=$("$windres" -i "$demo" -O rc) || { echo "FAIL: $windres cannot read $demo" >&2; exit 1; }
manifests=$(grep -c "^1 24 " <<<"$resources" || true)
[ "$manifests" -eq 1 ] ||
  { echo "FAIL: $manifests manifest resources with id 1, expected 1" >&2; exit 1; }
grep -q 'requestedExecutionLevel level=""asInvoker"" uiAccess=""false""' <<<"$resources" ||
  { echo "FAIL: no asInvoker execution level without UI access in the manifest" >&2; exit 1; }
grep -q 'dpiAware xmlns=""http://schemas.microsoft.com/SMI/2005/WindowsSettings"">true/pm</dpiAware>' <<<"$resources" ||
  { echo "FAIL: no per-monitor dpiAware setting in the manifest" >&2; exit 1; }
grep -q 'dpiAwareness xmlns=""http://schemas.microsoft.com/SMI/2016/WindowsSettings"">PerMonitorV2, PerMonitor</dpiAwareness>' <<<"$resources" ||
  { echo "FAIL: no dpiAwareness PerMonitorV2, PerMonitor in the manifest" >&2; exit 1; }
echo "PASS: one manifest, asInvoker without UI access, DPI-aware per monitor (v2, else v1)"
