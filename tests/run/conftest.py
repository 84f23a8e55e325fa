"""The run command's test's options: the exes it runs; the suite's modules on
its path."""

import os
import sys

import pytest

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The suite's modules, bounds.py among them, the one owner of every bound,
# and the harness's table.
sys.path.insert(0, os.path.join(CHECKOUT, "tests", "e2e"))
import harness  # noqa: E402


def pytest_addoption(parser):
    group = parser.getgroup("run command", "the run command's virtual-screen path")
    launcher, tools = harness.launcher(harness.RUN_COMMAND_BITS), harness.tools()
    group.addoption("--launcher", default=os.path.join(CHECKOUT, launcher),
                    help=f"the release exe (default {launcher})")
    group.addoption("--tools", default=os.path.join(CHECKOUT, tools),
                    help=f"the driver, stand-ins and stand-in driver's folder (default {tools})")
    group.addoption("--prefix-from", metavar="FOLDER",
                    help="copy the prefix that prefixes.py made there into a home that starts "
                         "with one (the test command's fixture), instead of its run making one")


@pytest.fixture(scope="session")
def exes(request):
    launcher = os.path.abspath(request.config.getoption("--launcher"))
    tools = os.path.abspath(request.config.getoption("--tools"))
    for path in (launcher, os.path.join(tools, "e2e_driver.exe"),
                 os.path.join(tools, "stand_in_driver.exe")):
        if not os.path.isfile(path):
            presets = " and ".join(harness.LAUNCHER_PRESETS.values())
            pytest.exit(f"{path} is missing: build the presets {presets} first", 4)
    return launcher, tools
