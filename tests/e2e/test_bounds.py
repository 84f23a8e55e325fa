"""Every bound ends within the wait around it (bounds.py), from a wait on
a road out to CI's whole run, so that what hangs is named by the suite's
own message before any runner's limit: each test of the test command
within its time-out, each time-out within the command's own limit, the
command within CI's; and every time limit the scripts and the suite set
is a bound of bounds.py. Pure: no Wine, no screen."""

import glob
import os
import re
import sys

import pytest

import bounds
import guide_commands
from settings import SETTINGS
from wine import CHECKOUT

sys.path.insert(0, os.path.join(CHECKOUT, "tests", "all"))
import ctest_tests  # noqa: E402


def inside(inner, outer, what):
    assert inner <= outer, f"{what}: it may take {inner} s, past the {outer} s around it"


def test_every_wait_on_a_road_ends_within_the_road_and_the_road_within_its_test():
    for wait, seconds in (("a box", bounds.BOX_SECONDS), ("the launcher's end", bounds.EXIT_SECONDS),
                          ("the player's answer", bounds.ANSWER_SECONDS),
                          ("a stand-in's note", bounds.NOTE_SECONDS),
                          ("the clipboard to open", bounds.CLIPBOARD_OPEN_SECONDS),
                          ("the launcher's process to be gone", bounds.LAUNCHER_GONE_SECONDS),
                          ("the stand-in debugger's next event", bounds.DEBUG_EVENT_SECONDS)):
        inside(seconds, bounds.ROAD_SECONDS, f"the wait for {wait} within the road")
    # Return pressed inside Wine's virtual desktop: three X clients, the
    # focus, Return, each within the request's own time.
    inside(3 * bounds.X_CLIENT_SECONDS + bounds.FOCUS_SECONDS, bounds.PLAYER_REQUEST_SECONDS,
           "a press of Return within the player's request")
    inside(bounds.player_request_seconds(), bounds.ANSWER_SECONDS,
           "the player's longest request within the driver's wait for its answer")
    for setting in (setting for setting in SETTINGS if setting.desktop):
        commands = (len(guide_commands.before_the_launcher(setting.guide_commands)[0])
                    if setting.guide_commands else 0)
        inside(bounds.desktop_road_seconds(len(setting.clipboards), commands),
               bounds.DESKTOP_ROAD_TEST_SECONDS,
               f"a desktop road of {setting.name}, its driver's stop and Wine's end, within the "
               f"test's limit")
    inside(bounds.JUDGING_SECONDS, bounds.BARE_ROAD_TEST_SECONDS,
           "judging a bare road's record within the test's limit")


def test_each_step_of_a_desktops_start_ends_within_the_start():
    for name in ("WINDOW_MANAGER_SECONDS", "SESSION_WINDOW_MANAGER_SECONDS",
                 "FIRST_WINDOW_SECONDS", "BUS_ADDRESS_SECONDS", "DISPLAYS_NAMED_SECONDS",
                 "TOP_BAR_SECONDS", "PRIMARY_MONITOR_SECONDS", "SESSION_DISPLAYS_SECONDS",
                 "PANEL_SECONDS", "SEAT_SECONDS"):
        inside(getattr(bounds, name), bounds.DESKTOP_START_SECONDS, f"{name} within the start")


@pytest.mark.parametrize("inner, outer, what", [
    (bounds.prefix_set_up_seconds, bounds.PREFIX_SET_UP_SECONDS, "wine_prefix_setup"),
    (bounds.wine_registry_seconds, bounds.REGISTRY_SECONDS, "a registry change and Wine's end"),
    (bounds.wine_end_seconds, bounds.WINE_ENDED_NOW_SECONDS, "wine_end"),
    (lambda: bounds.wine_wait_end_seconds(bounds.WINE_END_SECONDS), bounds.WINE_WAIT_END_SECONDS,
     "wine_wait_end"),
], ids=["prefix", "registry", "wine end", "wine wait end"])
def test_each_set_up_wait_ends_within_the_wait_around_it(inner, outer, what):
    inside(inner() + bounds.SHELL_SECONDS, outer, f"{what}, with bash around it")


TESTS = ctest_tests.tests("/build/all")


@pytest.mark.parametrize("test", TESTS, ids=[test.name for test in TESTS])
def test_each_test_of_the_test_command_ends_within_its_time_out(test):
    if test.worst is None:
        assert test.why_no_worst, f"{test.name} says neither its worst time nor why it has none"
    else:
        inside(test.worst, test.timeout, f"{test.name}, at its worst, within its time-out")
    inside(test.timeout, bounds.TEST_COMMAND_SECONDS,
           f"{test.name}'s time-out within the test command's own limit")


def test_the_test_command_ends_within_ci():
    """Its first installs, CTest's configure, then its CTest run within its
    own limit, which ends every test still running."""
    inside(bounds.install_seconds() + bounds.CONFIGURE_SECONDS + bounds.TEST_COMMAND_SECONDS,
           bounds.CI_SECONDS, "the test command within CI's run")


# What sets a time limit, typed as a number: a timeout command or option,
# or the driver's waits (a poll's step or a pause to paint is no limit).
LITERAL_LIMITS = {
    "sh": re.compile(r"\btimeout\s+(-k\s*[0-9]|[0-9])"),
    "py": re.compile(r"\btimeout\s*=\s*[0-9]"),
    "cpp": re.compile(r"\b(WaitUntil\(|(WaitForSingleObject|WaitForDebugEvent)\([^,]*,\s*)[1-9]"),
}


@pytest.mark.parametrize("kind", sorted(LITERAL_LIMITS))
def test_every_time_limit_of_the_scripts_and_the_suite_is_a_bound(kind):
    """No script or suite file types a time limit of its own: each takes
    it from bounds.py (a shell script through scripts/bounds.sh), so that
    it is held here to the waits around it."""
    files = [path for folder in ("scripts", "tests", ".ci")
             for path in glob.glob(os.path.join(CHECKOUT, folder, "**", f"*.{kind}"), recursive=True)
             if os.path.abspath(path) != os.path.abspath(bounds.__file__)]
    comment = "//" if kind == "cpp" else "#"
    found = []
    for path in files:
        with open(path, errors="replace") as file:
            for number, line in enumerate(file, 1):
                if LITERAL_LIMITS[kind].search(line.split(comment)[0]):
                    found.append(f"{os.path.relpath(path, CHECKOUT)}:{number}: {line.strip()}")
    assert not found, "time limits typed outside bounds.py:\n" + "\n".join(found)


def test_every_bound_a_script_reads_is_one():
    """Each bound a shell script reads (bound NAME) is a plain number of
    bounds.py: a name that is not fails the script only when it runs."""
    plain = bounds.plain_bounds()
    unknown = []
    for path in glob.glob(os.path.join(CHECKOUT, "scripts", "*.sh")):
        with open(path) as file:
            for name in re.findall(r"\bbound\s+([A-Z_0-9]+)\b", file.read()):
                if name not in plain:
                    unknown.append(f"{os.path.basename(path)}: {name}")
    assert not unknown, f"no such plain bound in bounds.py: {unknown}"
