"""The end-to-end suite's runner side: its options, the Wine 10 run moved
into the Debian 13 root, the choice of roads, the time limits, and the
fixtures: the suite's prefix (one a session) and each screen (one a
setting, started once for its roads and stopped after them, whatever
happened). The tests themselves are in test_roads.py."""

import argparse
import os
import shutil
import subprocess
import tempfile

import pytest

import roads as road_table
import wine as wine_module
import x_screen
from screens import Screen
from settings import SETTING_NAMED, SETTINGS
from waits import Fault

CHECKOUT = wine_module.CHECKOUT
ROADS = road_table.read_table()
# The time limit of a test: a desktop road's, and a bare screen's first
# road, which runs the driver over every road of its screen, per road.
DESKTOP_ROAD_SECONDS = 300
BARE_SCREEN_SECONDS_PER_ROAD = 60


def pytest_addoption(parser):
    group = parser.getgroup("launcher", "the launcher's end-to-end roads")
    group.addoption("--wine", type=int, choices=(8, 10), default=8,
                    help="the host's Wine 8, or Wine 10 in the Debian 13 root (default 8)")
    group.addoption("--bits", type=int, choices=(32, 64), default=32,
                    help="the release exe (32, the default) or the 64-bit build")
    group.addoption("--launcher", help="that exe instead of the checkout's build/win<bits>")
    group.addoption("--tools", help="the driver and stand-ins' folder (default build/win64)")
    group.addoption("--road", action="append", default=[],
                    help="run only the road of that exact name (GnomeAbsent); again for more")
    group.addoption("--setting", action="append", default=[],
                    help="run only the roads of that setting; again for more")
    # Said by the host's run to the one it starts inside the Debian 13 root.
    group.addoption("--inside-root", action="store_true", help=argparse.SUPPRESS)


def launcher_and_tools(config):
    bits = config.getoption("--bits")
    launcher = config.getoption("--launcher") or os.path.join(CHECKOUT, "build", f"win{bits}",
                                                              "launcher.exe")
    tools = config.getoption("--tools") or os.path.join(CHECKOUT, "build", "win64")
    return os.path.abspath(launcher), os.path.abspath(tools)


def only_collecting(config):
    return config.option.collectonly or config.option.help or config.option.version


def script_succeeds(script, *arguments):
    """Whether one of scripts/ ran to success within an hour."""
    try:
        return subprocess.run(["bash", os.path.join(CHECKOUT, "scripts", script), *arguments],
                              timeout=3600).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def pytest_cmdline_main(config):
    """On the host: builds the exes first where none were given, and runs a
    Wine 10 session inside the Debian 13 root (made first if it is not
    there), with everything passed in as options, since the root keeps no
    environment. Its exit code is this run's."""
    if only_collecting(config) or config.getoption("--inside-root"):
        return None
    if not config.getoption("--launcher") and not script_succeeds("build-windows.sh"):
        raise pytest.UsageError("the exes could not be built: bash scripts/build-windows.sh "
                                "failed or its hour ran out (see above)")
    if config.getoption("--wine") != 10:
        return None
    if not script_succeeds("install-deps.sh", "wine10"):
        raise pytest.UsageError("the Wine 10 suite cannot run: the Debian 13 root cannot be made "
                                "or entered, or its hour ran out (see above)")
    launcher, tools = launcher_and_tools(config)
    arguments = []
    for argument in config.invocation_params.args:
        path = os.path.join(str(config.invocation_params.dir), argument)
        arguments.append(os.path.abspath(path) if os.path.exists(path) else argument)
    command = ["bash", os.path.join(CHECKOUT, "scripts", "debian13-root.sh"), "run",
               "bash", "-c", 'cd "$0" && exec /usr/bin/python3 -m pytest "$@"', CHECKOUT,
               *arguments, "--inside-root", "--launcher", launcher, "--tools", tools]
    return subprocess.run(command).returncode


def pytest_configure(config):
    for setting in SETTINGS:
        for road in setting.roads:
            if road not in ROADS:
                raise pytest.UsageError(f"the setting {setting.name} names the road {road}, "
                                        f"which roads.txt does not have")
            why = ROADS[road].why_return_cannot_answer()
            if setting.desktop and why:
                raise pytest.UsageError(f"the road {setting.test_name(road)} cannot be answered "
                                        f"on {setting.name}: {why}")
    unknown = [name for name in config.getoption("--setting") if name not in SETTING_NAMED]
    if unknown:
        raise pytest.UsageError(f"no setting is called {', '.join(unknown)}: the settings are "
                                f"{', '.join(SETTING_NAMED)}")


class Case:
    """One road on one setting, as a test."""

    def __init__(self, setting, road, wine, bits):
        self.setting, self.road = setting, ROADS[road]
        self.name = setting.test_name(road)
        self.id = f"wine{wine}-{bits}-{setting.name}-{self.name}"
        self.skip = None
        if wine not in setting.wines:
            self.skip = f"not on Wine {wine}: {setting.why_not_on_other_wines}"
        elif self.road.why_not_on(bits):
            self.skip = f"not on the {bits}-bit build: {self.road.why_not_on(bits)}"

    def seconds(self):
        if self.setting.desktop:
            return DESKTOP_ROAD_SECONDS
        return BARE_SCREEN_SECONDS_PER_ROAD * len(self.setting.roads)


def pytest_generate_tests(metafunc):
    wine, bits = metafunc.config.getoption("--wine"), metafunc.config.getoption("--bits")
    if metafunc.definition.name == "test_road":
        cases = [Case(setting, road, wine, bits) for setting in SETTINGS for road in setting.roads]
        metafunc.parametrize(
            "screen, case",
            [pytest.param(case.setting.name, case, id=case.id,
                          marks=[pytest.mark.timeout(case.seconds())] +
                                ([pytest.mark.skip(reason=case.skip)] if case.skip else []))
             for case in cases],
            indirect=["screen"], scope="session")
    if metafunc.definition.name == "test_report_addresses_differ":
        metafunc.parametrize("build", [f"wine{wine}-{bits}"])


def pytest_collection_modifyitems(config, items):
    """The exact choice of roads and settings; the report addresses' test
    after every road, and only when no road was chosen by name."""
    roads, settings = config.getoption("--road"), config.getoption("--setting")
    if not roads and not settings:
        items.sort(key=lambda item: item.name.startswith("test_report_addresses_differ"))
        return
    chosen, dropped = [], []
    for item in items:
        case = item.callspec.params.get("case") if hasattr(item, "callspec") else None
        # The report addresses' test goes with a choice of settings, which
        # runs several roads, not with a choice of roads by name.
        keep = (case.name in roads or case.setting.name in settings) if case else not roads
        (chosen if keep else dropped).append(item)
    for name in roads:
        cases = [item.callspec.params["case"] for item in chosen
                 if item.callspec.params["case"].name == name]
        if not cases:
            raise pytest.UsageError(f"no road is called {name}: the roads are "
                                    f"{', '.join(sorted(known_road_names()))}")
        if all(case.skip for case in cases):
            raise pytest.UsageError(f"{name} runs on the {cases[0].setting.name} setting, which "
                                    f"this run does not have: {cases[0].skip}")
    items[:] = chosen
    config.hook.pytest_deselected(items=dropped)


def known_road_names():
    return {setting.test_name(road) for setting in SETTINGS for road in setting.roads}


def pytest_sessionfinish(session, exitstatus):
    if exitstatus == pytest.ExitCode.NO_TESTS_COLLECTED:
        session.config.get_terminal_writer().line(
            "FAILED: no test was chosen: -k or the choice of roads matched none")


def pytest_report_header(config):
    launcher, tools = launcher_and_tools(config)
    return [f"launcher: {launcher} ({config.getoption('--bits')}-bit), tools: {tools}"]


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A fault the suite found is its message alone, not a traceback."""
    outcome = yield
    report = outcome.get_result()
    if call.excinfo is not None and call.excinfo.errisinstance(Fault):
        report.longrepr = f"{call.when}: {call.excinfo.value}"


class Suite:
    """What every screen shares: the prefix with the exes in it, its Wine,
    the build's bits, and each report the launcher showed."""

    def __init__(self, prefix, wine, bits):
        self.prefix, self.wine, self.bits = prefix, wine, bits
        self.reports = []


def image_bits(path):
    """32 or 64, from a PE image's optional header; None when it is none."""
    with open(path, "rb") as file:
        data = file.read(4096)
    at = int.from_bytes(data[60:64], "little")
    magic = data[at + 24:at + 26]
    return {b"\x0b\x01": 32, b"\x0b\x02": 64}.get(magic)


@pytest.fixture(scope="session")
def suite(request):
    """A fresh WoW64 prefix with the exes in C:\\e2e\\bin, made on a screen of
    its own before any window manager starts (a prefix made under openbox
    once hung in its set-up); removed after the session, with whatever of
    Wine is left."""
    config = request.config
    wine_number, bits = config.getoption("--wine"), config.getoption("--bits")
    launcher, tools = launcher_and_tools(config)
    for path in (launcher, *(os.path.join(tools, name) for name in
                             ("e2e_driver.exe", "stand_in_game.exe", "stand_in_debugger.exe"))):
        if not os.path.isfile(path):
            raise Fault(f"{path} is missing: build it with bash scripts/build-windows.sh "
                        f"(the win64 preset builds the tools)")
    if image_bits(launcher) != bits:
        raise Fault(f"--bits {bits}, but {launcher} is "
                    f"{'no PE image' if image_bits(launcher) is None else 'the other build'}")
    version = wine_module.version()
    print(f"{version}: {bits}-bit launcher {launcher}")
    if not version.startswith(f"wine-{wine_number}."):
        raise Fault(f"--wine {wine_number}, but this Wine is {version}")
    prefix = tempfile.mkdtemp(prefix="launcher-e2e.", dir="/tmp")
    wine = wine_module.Wine(prefix)
    try:
        bin_dir = wine.path("e2e", "bin")
        os.makedirs(bin_dir)
        shutil.copy(launcher, os.path.join(bin_dir, "launcher.exe"))
        for tool, name in (("e2e_driver", "driver"), ("stand_in_game", "game"),
                           ("stand_in_debugger", "debugger")):
            shutil.copy(os.path.join(tools, f"{tool}.exe"), os.path.join(bin_dir, f"{name}.exe"))
        screen = x_screen.XScreen("1024x768", prefix, wine.env)
        try:
            print(wine.set_up(screen.env).strip())
            wine.end(screen.env)
        finally:
            screen.stop()
        if bits == 32 and not os.path.isdir(wine.path("windows", "syswow64")):
            raise Fault("the prefix has no C:\\windows\\syswow64: 32-bit Wine (wine32:i386) "
                        "is missing")
        yield Suite(prefix, wine, bits)
    finally:
        wine.kill()
        shutil.rmtree(prefix, ignore_errors=True)


@pytest.fixture(scope="session")
def screen(request, suite):
    """The setting's screen, started once for its roads and stopped after
    them, whatever happened: a fault in its end is an error of the test
    after which it ended."""
    setting = SETTING_NAMED[request.param]
    screen = Screen(setting, suite)
    screen.start()
    yield screen
    screen.stop()


@pytest.fixture
def chosen(request):
    """Every road of the running test's setting that this session runs."""
    case = request.node.callspec.params["case"]
    return [item.callspec.params["case"].road.name for item in request.session.items
            if hasattr(item, "callspec") and "case" in item.callspec.params
            and item.callspec.params["case"].setting is case.setting
            and not item.callspec.params["case"].skip]
