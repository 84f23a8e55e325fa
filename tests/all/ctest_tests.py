"""The test command's tests, as its CTest project (tests/all) makes them,
from the harness's table (tests/e2e/harness.py): each with the command
it runs from the checkout, its time-out and the worst time of what it
runs (bounds.py), the fixtures it sets up, needs or cleans up, and what
it costs until CTest has learnt its time.

The fixtures are what the tests need: the host's packages, the Debian 13
root, each preset's build (one at a time, on every core) and a prefix for
each Wine and build, removed once the tests that copy it have ended. Each
test's output is kept whole in output/<test>.log under the build folder,
a pytest run's JUnit XML beside it as output/<test>.xml, and what its
tests saw in kept/<test>/; nothing there is written by two tests."""

import os
import sys

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(CHECKOUT, "tests", "e2e"))
sys.path.insert(0, os.path.join(CHECKOUT, "scripts"))

import bounds  # noqa: E402
import harness  # noqa: E402
import run_on_virtual_screen  # noqa: E402

PYTHON3 = "/usr/bin/python3"
KEPT_SH = os.path.join(CHECKOUT, "tests", "all", "kept.sh")
ROOT = ["bash", os.path.join(CHECKOUT, "scripts", "debian13-root.sh"), "run"]
HOST_GROUPS = ("build", "wine", "wine32", "release")


class Test:
    """One test of the test command.

    command      what it runs, from the checkout, its output kept whole
    timeout      its time-out, a fixed bound
    worst        the worst time of what it runs, every wait inside bounded;
                 None where nothing inside it waits on its own (a build, a
                 removal, the unit tests' cases): its time-out is then the
                 innermost bound, and why_no_worst says why
    sets_up, needs, cleans_up  the fixture it sets up, those it needs, the
                 one it cleans up
    lock         a resource it takes alone (the compilers)

    Its worst time is also its cost, for CTest's order until CTest has
    learnt its time.
    """

    def __init__(self, name, command, timeout, worst, why_no_worst="", sets_up=None, needs=(),
                 cleans_up=None, lock=None):
        self.name, self.timeout, self.worst, self.why_no_worst = name, timeout, worst, why_no_worst
        self.sets_up, self.needs, self.cleans_up, self.lock = sets_up, tuple(needs), cleans_up, lock
        self.command = command

    def kept(self, build):
        """Its command, its output kept whole in output/<name>.log."""
        return ["bash", KEPT_SH, os.path.join(build, "output", f"{self.name}.log"), *self.command]


def pytest_run(name, build, *arguments):
    """A pytest run of a test: its own --basetemp and JUnit XML."""
    return [PYTHON3, "-m", "pytest", *arguments, "--basetemp", os.path.join(build, "kept", name),
            "--junitxml", os.path.join(build, "output", f"{name}.xml")]


def build_of(preset):
    return f"build_{preset}"


def prefix_fixture(wine, bits):
    return f"prefix_wine{wine}_{bits}"


def prefix_folder(build, wine, bits):
    return os.path.join(build, "prefixes", f"wine{wine}-{bits}")


def wine_place(wine):
    """What that Wine needs to run: the host's packages, and for the root's
    Wine, the root."""
    return ["host", *(["root"] if harness.WINES[wine] == "root" else [])]


def wine_needs(wine, bits):
    """What the launcher's build under that Wine needs: the Wine, and the
    builds of the launcher and the tools."""
    builds = dict.fromkeys([build_of(harness.TOOLS_PRESET), build_of(harness.LAUNCHER_PRESETS[bits])])
    return [*wine_place(wine), *builds]


def inside(wine):
    """The words that run a command under that Wine: inside the root for
    its Wine."""
    return ROOT if harness.WINES[wine] == "root" else []


def run_command_run_seconds():
    """One run of the run command in its test at worst: its own bound, and
    the test's wait past it."""
    return run_on_virtual_screen.seconds() + bounds.RUN_COMMAND_PAST_ITS_OWN_SECONDS


def root_folders_seconds():
    """The root entered from a checkout in each of the folders its test
    tries: the checkout copied (local file work), a Wine program that makes
    its prefix, Wine's end; then each refusal, a short program."""
    from test_root_folders import FOLDERS, REFUSED
    each = bounds.WINEBOOT_SECONDS + bounds.WINE_END_SECONDS + bounds.SHELL_SECONDS
    return len(FOLDERS) * each + len(REFUSED) * bounds.SHORT_PROGRAM_SECONDS


def tests(build):
    """Every test of the test command, in the build folder build."""
    made = [
        Test("host_packages", ["bash", "scripts/install-deps.sh", *HOST_GROUPS],
             bounds.HOST_PACKAGES_TEST_SECONDS, bounds.install_seconds() + bounds.SHELL_SECONDS,
             sets_up="host"),
        # install-deps.sh wine10: its apt-get calls, then the root made,
        # twice at worst.
        Test("debian13_root", ["bash", "scripts/install-deps.sh", "wine10"],
             bounds.ROOT_TEST_SECONDS,
             bounds.install_seconds() + bounds.root_seconds() + bounds.SHELL_SECONDS,
             sets_up="root"),
        Test("root_from_any_folder",
             pytest_run("root_from_any_folder", build, "tests/e2e/test_root_folders.py"),
             bounds.ROOT_FOLDERS_TEST_SECONDS, root_folders_seconds(), needs=["root"]),
        Test("suite_tables",
             pytest_run("suite_tables", build, "tests/e2e/test_bounds.py",
                        "tests/e2e/test_road_table.py", "tests/e2e/test_harness_table.py",
                        "tests/e2e/test_guide_commands.py"),
             bounds.PURE_TEST_SECONDS, None, why_no_worst="pure: it runs no program"),
    ]
    for preset in harness.presets():
        made.append(Test(
            build_of(preset),
            ["bash", "-c", f"timeout {bounds.CONFIGURE_SECONDS} cmake --preset {preset} >/dev/null"
                           f" && timeout {bounds.BUILD_SECONDS} cmake --build --preset {preset}"],
            bounds.BUILD_TEST_SECONDS, bounds.CONFIGURE_SECONDS + bounds.BUILD_SECONDS,
            sets_up=build_of(preset), needs=["host"], lock="compilers"))
    folders = harness.presets()
    for bits, preset in harness.UNIT_TEST_PRESETS.items():
        made.append(Test(
            f"unit_tests_{bits}bit", ["ctest", "--test-dir", folders[preset], "--output-on-failure"],
            bounds.UNIT_TEST_SECONDS, None,
            why_no_worst="its cases run one after another, and none waits on anything",
            needs=[build_of(preset)]))
    release = harness.LAUNCHER_PRESETS[harness.RELEASE_BITS]
    # The release check's cases, two at a time; their time-outs, made with
    # them in the root CMakeLists, add up to no more than its own there.
    made.append(Test(
        "release_check",
        ["ctest", "--test-dir", folders[release], "--output-on-failure", "--parallel", "2"],
        bounds.RELEASE_TEST_SECONDS, None,
        why_no_worst="each of its cases has a time-out of its own, added up within its own "
                     "where they are made",
        needs=["host", build_of(harness.TOOLS_PRESET), build_of(release)]))
    for wine in harness.WINES:
        for bits in harness.BUILDS:
            folder = prefix_folder(build, wine, bits)
            made.append(Test(
                prefix_fixture(wine, bits),
                [*inside(wine), PYTHON3, "tests/e2e/prefixes.py", "make", folder, "--bits", str(bits)],
                bounds.PREFIX_TEST_SECONDS,
                bounds.SHORT_PROGRAM_SECONDS + bounds.prefix_seconds() + bounds.SHELL_SECONDS,
                sets_up=prefix_fixture(wine, bits), needs=wine_place(wine)))
            made.append(Test(
                f"{prefix_fixture(wine, bits)}_removed", ["rm", "-rf", folder],
                bounds.PREFIX_REMOVAL_TEST_SECONDS, None, why_no_worst="a removal, waiting on nothing",
                cleans_up=prefix_fixture(wine, bits)))
    for wine, bits, setting in harness.end_to_end():
        name = harness.setting_test(wine, bits, setting)
        made.append(Test(
            name,
            [*inside(wine), *pytest_run(
                name, build, "tests/e2e", "--wine", str(wine), "--bits", str(bits),
                "--setting", setting.name, "--launcher", harness.launcher(bits),
                "--tools", harness.tools(), "--prefix-from", prefix_folder(build, wine, bits))],
            bounds.CTEST_END_TO_END_SECONDS, harness.setting_cost(setting),
            needs=[*wine_needs(wine, bits), prefix_fixture(wine, bits)]))
    wine, bits = harness.RUN_COMMAND_WINE, harness.RUN_COMMAND_BITS
    for case in harness.run_command_cases():
        name = f"run_command-{case.name}"
        prefix = (["--prefix-from", prefix_folder(build, wine, bits)] if case.prefix else [])
        made.append(Test(
            name,
            pytest_run(name, build, case.node, "--launcher", harness.launcher(bits),
                       "--tools", harness.tools(), *prefix),
            case.runs * bounds.RUN_COMMAND_RUN_TEST_SECONDS,
            bounds.SHORT_PROGRAM_SECONDS + case.runs * run_command_run_seconds(),
            needs=[*wine_needs(wine, bits), *([prefix_fixture(wine, bits)] if case.prefix else [])]))
    return made
