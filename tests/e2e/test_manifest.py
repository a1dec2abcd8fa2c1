"""The executable carries its application manifest: run as the invoker, without UI access, and
DPI-aware per monitor (v2, else v1). The program is the demo, or one linking
velmora::dpi_awareness; the manifest is read back with the toolchain's resource compiler."""

import pytest

from harness import fail, run

SETTINGS = [
    ('requestedExecutionLevel level=""asInvoker"" uiAccess=""false""',
     "asInvoker execution level without UI access"),
    ('dpiAware xmlns=""http://schemas.microsoft.com/SMI/2005/WindowsSettings"">true/pm</dpiAware>',
     "per-monitor dpiAware setting"),
    ('dpiAwareness xmlns=""http://schemas.microsoft.com/SMI/2016/WindowsSettings"">'
     'PerMonitorV2, PerMonitor</dpiAwareness>', "dpiAwareness PerMonitorV2, PerMonitor"),
]


@pytest.fixture
def resources(program_path, windres):
    return run(windres, "-i", program_path, "-O", "rc")


def test_one_manifest(resources):
    manifests = sum(1 for line in resources.splitlines() if line.startswith("1 24 "))
    if manifests != 1:
        fail(f"{manifests} manifest resources with id 1, expected 1")


@pytest.mark.parametrize("setting, what", SETTINGS, ids=[what for _, what in SETTINGS])
def test_setting(resources, setting, what):
    if setting not in resources:
        fail(f"no {what} in the manifest")
