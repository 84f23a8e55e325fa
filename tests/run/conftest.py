"""The run command's test's options: the exes it runs; the suite's modules on
its path."""

import os
import sys

import pytest

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The suite's modules, bounds.py among them, the one owner of every bound.
sys.path.insert(0, os.path.join(CHECKOUT, "tests", "e2e"))


def pytest_addoption(parser):
    group = parser.getgroup("run command", "the run command's virtual-screen path")
    group.addoption("--launcher", default=os.path.join(CHECKOUT, "build", "win32", "launcher.exe"),
                    help="the release exe (default build/win32/launcher.exe)")
    group.addoption("--tools", default=os.path.join(CHECKOUT, "build", "win64"),
                    help="the driver, stand-ins and stand-in driver's folder (default build/win64)")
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
            pytest.exit(f"{path} is missing: build the win64 and win32 presets first", 4)
    return launcher, tools
