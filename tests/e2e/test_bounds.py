"""Every bound ends within the wait around it (bounds.py), from a wait on
a road out to CI's whole run, so that what hangs is named by the suite's
own message before any runner's limit. Pure: no Wine, no screen."""

import os
import re

import pytest

import bounds
from settings import SETTINGS

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINES = (8, 10)


def inside(inner, outer, what):
    assert inner <= outer, f"{what}: it may take {inner} s, past the {outer} s around it"


def shell_bound(script, name):
    """A bound a shell script sets itself (one that runs before Python may
    be there), as "<name>=<seconds>" on a line of its own, exactly once."""
    with open(os.path.join(CHECKOUT, "scripts", script)) as file:
        found = re.findall(rf"^{name}=([0-9]+)$", file.read(), re.MULTILINE)
    assert len(found) == 1, f"scripts/{script} sets {name} {len(found)} times, not once"
    return int(found[0])


def test_every_wait_on_a_road_ends_within_the_road_and_the_road_within_its_test():
    for wait, seconds in (("a box", bounds.BOX_SECONDS), ("the launcher's end", bounds.EXIT_SECONDS),
                          ("the player's answer", bounds.ANSWER_SECONDS)):
        inside(seconds, bounds.ROAD_SECONDS, f"the driver's wait for {wait} within the road")
    # Return pressed inside Wine's virtual desktop: three X clients, the
    # focus, Return, each within the request's own time.
    inside(3 * bounds.X_CLIENT_SECONDS + bounds.FOCUS_SECONDS, bounds.PLAYER_REQUEST_SECONDS,
           "a press of Return within the player's request")
    inside(bounds.player_request_seconds(), bounds.ANSWER_SECONDS,
           "the player's longest request within the driver's wait for its answer")
    sides = max(len(setting.clipboards) for setting in SETTINGS)
    inside(bounds.desktop_road_seconds(sides), bounds.DESKTOP_ROAD_TEST_SECONDS,
           "a desktop road, its driver's stop and Wine's end, within the test's limit")
    inside(bounds.JUDGING_SECONDS, bounds.BARE_ROAD_TEST_SECONDS,
           "judging a bare road's record within the test's limit")


def test_each_step_of_a_desktops_start_ends_within_the_start():
    for name in ("WINDOW_MANAGER_SECONDS", "SESSION_WINDOW_MANAGER_SECONDS",
                 "FIRST_WINDOW_SECONDS", "BUS_ADDRESS_SECONDS", "DISPLAYS_NAMED_SECONDS",
                 "TOP_BAR_SECONDS", "PRIMARY_MONITOR_SECONDS", "SESSION_DISPLAYS_SECONDS",
                 "PANEL_SECONDS"):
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


def test_the_installs_and_builds_end_within_their_tests_and_e2e_sh():
    for name, seconds in (("update_seconds", bounds.APT_UPDATE_SECONDS),
                          ("install_seconds", bounds.APT_INSTALL_SECONDS)):
        assert shell_bound("install-deps.sh", name) == seconds, f"install-deps.sh's {name}"
    for name, seconds in (("debootstrap_seconds", bounds.DEBOOTSTRAP_SECONDS),
                          ("install_seconds", bounds.ROOT_INSTALL_SECONDS)):
        assert shell_bound("debian13-root.sh", name) == seconds, f"debian13-root.sh's {name}"
    for name, seconds in (("build_seconds", bounds.E2E_BUILD_SECONDS),
                          ("root_seconds", bounds.E2E_ROOT_SECONDS)):
        assert shell_bound("e2e.sh", name) == seconds, f"e2e.sh's {name}"
    # install-deps.sh wine10: its apt-get calls, then the root made, twice
    # at worst.
    root = bounds.install_seconds() + bounds.root_seconds() + bounds.SHELL_SECONDS
    inside(root, bounds.ROOT_TEST_SECONDS, "the Debian 13 root within its test")
    inside(root, bounds.E2E_ROOT_SECONDS, "the Debian 13 root within e2e.sh's bound on it")
    builds = bounds.install_seconds() + 2 * (bounds.CONFIGURE_SECONDS + bounds.BUILD_SECONDS)
    inside(builds, bounds.E2E_BUILD_SECONDS, "e2e.sh's installs and two builds")
    inside(bounds.CONFIGURE_SECONDS + bounds.BUILD_SECONDS, bounds.BUILD_TEST_SECONDS,
           "a preset's configure and build within its test")


def test_a_prefix_is_made_within_its_test():
    inside(bounds.SHORT_PROGRAM_SECONDS + bounds.prefix_seconds() + bounds.SHELL_SECONDS,
           bounds.PREFIX_TEST_SECONDS, "Wine's environment, then the prefix made")


@pytest.mark.parametrize("wine", WINES)
def test_each_setting_ends_within_its_test(wine):
    for setting in SETTINGS:
        if wine in setting.wines:
            inside(bounds.setting_seconds(setting, len(setting.roads)),
                   bounds.CTEST_END_TO_END_SECONDS,
                   f"{setting.name}'s {len(setting.roads)} roads on Wine {wine}")


def test_a_run_of_the_run_command_at_its_worst_ends_within_its_test():
    bare = next(setting for setting in SETTINGS if setting.name == "bare")
    one_run = bounds.run_command_seconds(bare, 5, 7) + bounds.RUN_COMMAND_PAST_ITS_OWN_SECONDS
    inside(one_run, bounds.RUN_COMMAND_TEST_SECONDS, "one run of the run command within its test")


def test_the_test_command_ends_within_ci():
    """Its host installs, CTest's configure, then its CTest run within its
    own limit, which ends every test still running."""
    inside(bounds.install_seconds() + bounds.CONFIGURE_SECONDS + bounds.TEST_COMMAND_SECONDS,
           bounds.CI_SECONDS, "the test command within CI's run")
