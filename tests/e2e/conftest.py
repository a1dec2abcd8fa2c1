"""Fixtures of the end-to-end tests: the test display, the Wine prefix, and the session that starts
programs on them, ends them, and reports what the display showed when the test failed. Each test
runs under ctest on a desktop of its own (tests/launch/desktop.sh), which sets DISPLAY and
WINEPREFIX; the programs come as options."""

import os
import re
import signal

import pytest

import harness


def pytest_addoption(parser):
    group = parser.getgroup("velmora end-to-end")
    group.addoption("--program", help="the program under test (a Windows executable)")
    group.addoption("--demo", help="a second program the test drives after the first")
    group.addoption("--sender", help="the message sender of the tests")
    group.addoption("--windres", help="the toolchain's resource compiler")
    group.addoption("--name", help="the name the test's files take (default: the module's)")
    group.addoption("--time-limit", type=float, default=540,
                    help="seconds after which the test fails with its report, below ctest's "
                    "own timeout so that the report is still written")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    # Each phase's result on the test item, for the session's teardown to see.
    outcome = yield
    report = outcome.get_result()
    setattr(item, f"report_{report.when}", report)


class TimeLimit(harness.Failure):
    pass


@pytest.fixture(autouse=True)
def time_limit(request):
    """Fails the test, with its report, once its time is up."""
    seconds = request.config.getoption("--time-limit")

    def expired(signum, frame):
        raise TimeLimit(f"the test took longer than {seconds:g} s")

    previous = signal.signal(signal.SIGALRM, expired)
    signal.setitimer(signal.ITIMER_REAL, seconds)
    yield
    signal.setitimer(signal.ITIMER_REAL, 0)
    signal.signal(signal.SIGALRM, previous)


def option(request, name):
    value = request.config.getoption(name)
    if not value:
        pytest.fail(f"--{name.lstrip('-')} is needed")
    if name != "--windres" and not os.path.isfile(value):
        pytest.fail(f"{value} does not exist")
    return value


@pytest.fixture
def program_path(request):
    return option(request, "--program")


@pytest.fixture
def demo_path(request):
    return option(request, "--demo")


@pytest.fixture
def sender_path(request):
    return option(request, "--sender")


@pytest.fixture
def windres(request):
    return option(request, "--windres")


@pytest.fixture
def display():
    """The test display: fails without one. Its screen size, (width, height)."""
    if not os.environ.get("DISPLAY"):
        pytest.fail("no DISPLAY: run through ctest (tests/launch/desktop.sh)")
    return harness.screen_size()


@pytest.fixture
def prefix():
    """The Wine prefix of the test's desktop: fails without one."""
    if not os.environ.get("WINEPREFIX"):
        pytest.fail("no WINEPREFIX: run through ctest (tests/launch/desktop.sh)")
    return os.environ["WINEPREFIX"]


@pytest.fixture
def session(request, display, prefix):
    """Starts programs under Wine for the test; when it ends, reports what the display showed if
    it failed, runs the test's own clean-ups, lets every key and button go, and ends every program
    it started, by its own process id."""
    name = request.config.getoption("--name") or request.module.__name__.removeprefix("test_")
    started = harness.Session(name, os.environ.get("E2E_LOADER") or "wine")
    yield started
    call = getattr(request.node, "report_call", None)
    if call is None or call.failed:
        crash = getattr(getattr(call, "longrepr", None), "reprcrash", None)
        if crash:
            text = re.sub(r"^(harness\.Failure|conftest\.TimeLimit): ", "", crash.message)
            print(f"\nFAIL: {text}", flush=True)
        started.report_failure()
    started.end()
