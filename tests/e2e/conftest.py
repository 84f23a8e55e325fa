"""The end-to-end suite's runner side: its options, the tables held to
each other when the tests are collected, the choice of roads, each test's
time limit (bounds.py), and the fixtures: the session's prefix, each screen
(one a setting, started once for its roads and stopped after them, whatever
happened) and each test's folder. The tests themselves are in
test_roads.py. This runs tests only: it builds, installs and enters
nothing (scripts/e2e.sh does, for a person; the ctest cases for CI)."""

import os
import shutil
import tempfile

import pytest

import bounds
import roads as road_table
import wine as wine_module
import x_screen
from screens import Screen
from settings import SETTING_NAMED, SETTINGS
from waits import Fault

CHECKOUT = wine_module.CHECKOUT
TOOLS = ("e2e_driver", "stand_in_game", "stand_in_debugger")


def pytest_addoption(parser):
    group = parser.getgroup("launcher", "the launcher's end-to-end roads")
    group.addoption("--wine", type=int, choices=(8, 10), default=8,
                    help="the host's Wine 8, or Wine 10, which runs inside the Debian 13 root "
                         "(default 8)")
    group.addoption("--bits", type=int, choices=(32, 64), default=32,
                    help="the release exe (32, the default) or the 64-bit build")
    group.addoption("--launcher", help="that exe instead of the checkout's build/win<bits>")
    group.addoption("--tools", help="the driver and stand-ins' folder (default build/win64)")
    group.addoption("--road", action="append", default=[],
                    help="run only the road of that exact name (GnomeAbsent); again for more")
    group.addoption("--setting", action="append", default=[],
                    help="run only the roads of that setting; again for more")


def launcher_and_tools(config):
    bits = config.getoption("--bits")
    launcher = config.getoption("--launcher") or os.path.join(CHECKOUT, "build", f"win{bits}",
                                                              "launcher.exe")
    tools = config.getoption("--tools") or os.path.join(CHECKOUT, "build", "win64")
    return os.path.abspath(launcher), os.path.abspath(tools)


def read_roads():
    """The table of roads, held to the settings: a road no setting runs
    must be marked so, and one so marked is run by none."""
    try:
        roads = road_table.read_table()
    except road_table.TableError as error:
        raise pytest.UsageError(str(error)) from None
    for setting in SETTINGS:
        for road in setting.roads:
            if road not in roads:
                raise pytest.UsageError(f"the setting {setting.name} (settings.py) names the "
                                        f"road {road}, which {road_table.TABLE} does not have")
            why = roads[road].why_return_cannot_answer()
            if setting.desktop and why:
                raise pytest.UsageError(f"the road {setting.test_name(road)} cannot be answered "
                                        f"on {setting.name}: {why}")
    run = {road for setting in SETTINGS for road in setting.roads}
    for road in roads.values():
        if road.name not in run and not road.run_by_no_setting:
            raise pytest.UsageError(
                f"{road_table.TABLE} line {road.line}, Road: no setting (settings.py) runs "
                f"{road.name}; name it in a setting, or say why in \"Run by no setting\"")
        if road.name in run and road.run_by_no_setting:
            raise pytest.UsageError(
                f"{road_table.TABLE} line {road.line}, Run by no setting: a setting runs "
                f"{road.name}")
    return roads


ROADS = {}


def pytest_configure(config):
    ROADS.update(read_roads())
    unknown = [name for name in config.getoption("--setting") if name not in SETTING_NAMED]
    if unknown:
        raise pytest.UsageError(f"no setting is called {', '.join(unknown)}: the settings are "
                                f"{', '.join(SETTING_NAMED)}")


def only_collecting(config):
    return config.option.collectonly or config.option.help or config.option.version


def image_bits(path):
    """32 or 64, from a PE image's optional header; None when it is none."""
    with open(path, "rb") as file:
        data = file.read(4096)
    at = int.from_bytes(data[60:64], "little")
    magic = data[at + 24:at + 26]
    return {b"\x0b\x01": 32, b"\x0b\x02": 64}.get(magic)


def check_what_the_roads_need(config):
    """What the roads need, there before any runs; else what to run first."""
    wine_number, bits = config.getoption("--wine"), config.getoption("--bits")
    launcher, tools = launcher_and_tools(config)
    first = f"bash scripts/e2e.sh --wine {wine_number} --bits {bits} (it builds what is missing)"
    for path in (launcher, *(os.path.join(tools, f"{tool}.exe") for tool in TOOLS)):
        if not os.path.isfile(path):
            raise pytest.UsageError(f"{path} is missing: run {first}, or give --launcher and "
                                    f"--tools")
    if image_bits(launcher) != bits:
        raise pytest.UsageError(f"--bits {bits}, but {launcher} is "
                                f"{'no PE image' if image_bits(launcher) is None else 'the other build'}")
    try:
        version = wine_module.version()
    except Fault as fault:
        raise pytest.UsageError(f"no Wine to run: {fault}: run {first}") from None
    if not version.startswith(f"wine-{wine_number}."):
        where = ("Wine 10 runs inside the Debian 13 root" if wine_number == 10 else
                 "Wine 8 is the host's, outside the Debian 13 root")
        raise pytest.UsageError(f"--wine {wine_number}, but this Wine is {version}: {where}: "
                                f"run {first}")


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
            return bounds.desktop_road_seconds(len(self.setting.clipboards))
        return bounds.bare_road_seconds()


def time_limit(seconds):
    """The runner's limit on a test's own call, past every bound inside it.
    func_only is said on the mark: pytest-timeout 2.1 (Debian 12's) takes a
    mark without it to time the fixtures' set-up and tear-down too,
    whatever pytest.ini says."""
    return pytest.mark.timeout(seconds, func_only=True)


def report_kinds(setting):
    """The kinds of report the setting's roads show (report clipboard,
    report launch)."""
    return {box for road in setting.roads for box in ROADS[road].boxes
            if box.startswith("report")}


def pytest_generate_tests(metafunc):
    wine, bits = metafunc.config.getoption("--wine"), metafunc.config.getoption("--bits")
    if metafunc.definition.name == "test_road":
        cases = [Case(setting, road, wine, bits) for setting in SETTINGS for road in setting.roads]
        metafunc.parametrize(
            "screen, case",
            [pytest.param(case.setting.name, case, id=case.id,
                          marks=[time_limit(case.seconds())] +
                                ([pytest.mark.skip(reason=case.skip)] if case.skip else []))
             for case in cases],
            indirect=["screen"], scope="session")
    if metafunc.definition.name == "test_report_addresses_differ":
        # Where two kinds of failure can be compared: on a setting whose
        # roads show both.
        metafunc.parametrize(
            "screen",
            [pytest.param(setting.name, id=f"wine{wine}-{bits}-{setting.name}",
                          marks=[time_limit(bounds.JUDGING_SECONDS)] +
                                ([pytest.mark.skip(reason=f"not on Wine {wine}: "
                                                          f"{setting.why_not_on_other_wines}")]
                                 if wine not in setting.wines else []))
             for setting in SETTINGS if len(report_kinds(setting)) > 1],
            indirect=True, scope="session")


def setting_of(item):
    """The setting a test runs on; None for one that runs on none."""
    params = item.callspec.params if hasattr(item, "callspec") else {}
    return SETTING_NAMED[params["screen"]] if "screen" in params else None


def pytest_collection_modifyitems(config, items):
    """The exact choice of roads and settings; the report addresses' test
    goes with a choice of settings, which runs several roads, not with a
    choice of roads by name; the table's own tests go with no choice."""
    roads, settings = config.getoption("--road"), config.getoption("--setting")
    if not roads and not settings:
        return
    chosen, dropped = [], []
    for item in items:
        case = item.callspec.params.get("case") if hasattr(item, "callspec") else None
        setting = setting_of(item)
        keep = (case.name in roads or case.setting.name in settings) if case else (
            not roads and setting is not None and setting.name in settings)
        (chosen if keep else dropped).append(item)
    for name in roads:
        cases = [item.callspec.params["case"] for item in chosen
                 if "case" in item.callspec.params and item.callspec.params["case"].name == name]
        if not cases:
            known = sorted({setting.test_name(road) for setting in SETTINGS
                            for road in setting.roads})
            raise pytest.UsageError(f"no road is called {name}: the roads are {', '.join(known)}")
        if all(case.skip for case in cases):
            raise pytest.UsageError(f"{name} runs on the {cases[0].setting.name} setting, which "
                                    f"this run does not have: {cases[0].skip}")
    items[:] = chosen
    config.hook.pytest_deselected(items=dropped)


def pytest_collection_finish(session):
    """Once -k has chosen too: what the chosen roads need, if any."""
    if not only_collecting(session.config) and any(setting_of(item) for item in session.items):
        check_what_the_roads_need(session.config)


def pytest_sessionfinish(session, exitstatus):
    if exitstatus == pytest.ExitCode.NO_TESTS_COLLECTED:
        session.config.get_terminal_writer().line(
            "FAILED: no test was chosen: -k or the choice of roads matched none")


def pytest_report_header(config):
    launcher, tools = launcher_and_tools(config)
    return [f"launcher: {launcher} ({config.getoption('--bits')}-bit), tools: {tools}"]


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A fault the suite found is its message alone, not a traceback, with
    the folder that keeps what the test saw."""
    outcome = yield
    report = outcome.get_result()
    if call.excinfo is not None and call.excinfo.errisinstance(Fault):
        folder = item.funcargs.get("road_folder")
        kept = f" (what it saw: {folder})" if folder and call.when == "call" else ""
        report.longrepr = f"{call.when}: {call.excinfo.value}{kept}"


class WinePrefix:
    """What every screen shares: the Wine of the prefix with the exes in it,
    and the build's bits."""

    def __init__(self, wine, bits):
        self.wine, self.bits = wine, bits


@pytest.fixture(scope="session")
def prefix(request):
    """A fresh WoW64 prefix with the exes in C:\\e2e\\bin, made on a screen of
    its own before any window manager starts (a prefix made under openbox
    once hung in its set-up); removed after the session, with whatever of
    Wine is left."""
    config = request.config
    bits = config.getoption("--bits")
    launcher, tools = launcher_and_tools(config)
    print(f"{wine_module.version()}: {bits}-bit launcher {launcher}")
    path = tempfile.mkdtemp(prefix="launcher-e2e.", dir="/tmp")
    wine = wine_module.Wine(path)
    try:
        bin_dir = wine.path("e2e", "bin")
        os.makedirs(bin_dir)
        shutil.copy(launcher, os.path.join(bin_dir, "launcher.exe"))
        for tool, name in zip(TOOLS, ("driver", "game", "debugger")):
            shutil.copy(os.path.join(tools, f"{tool}.exe"), os.path.join(bin_dir, f"{name}.exe"))
        screen = x_screen.XScreen("1024x768", path, wine.env)
        try:
            print(wine.set_up(screen.env).strip())
            wine.end(screen.env)
        finally:
            screen.stop()
        if bits == 32 and not os.path.isdir(wine.path("windows", "syswow64")):
            raise Fault("the prefix has no C:\\windows\\syswow64: 32-bit Wine (wine32:i386) "
                        "is missing")
        yield WinePrefix(wine, bits)
    finally:
        wine.kill()
        shutil.rmtree(path, ignore_errors=True)


def roads_for_the_driver(session, setting, bits):
    """The roads a bare screen's one driver runs: those of its roads this
    session chose, or every one on this build where the report addresses'
    test of the setting is chosen, which compares them."""
    items = [item for item in session.items if setting_of(item) is setting]
    if any(item.originalname == "test_report_addresses_differ" for item in items):
        return [road for road in setting.roads if not ROADS[road].why_not_on(bits)]
    return [item.callspec.params["case"].road.name for item in items
            if "case" in item.callspec.params and not item.callspec.params["case"].skip]


@pytest.fixture(scope="session")
def screen(request, prefix, tmp_path_factory):
    """The setting's screen, started once for its roads and stopped after
    them, whatever happened: a fault in its end is an error of the test
    after which it ended. A bare screen's one driver run is made here,
    once; its fault, if any, is every road's."""
    setting = SETTING_NAMED[request.param]
    folder = tmp_path_factory.mktemp(f"setting-{setting.name}")
    screen = Screen(setting, prefix, str(folder))
    try:
        screen.start()
    except Fault as fault:
        raise Fault(f"{fault} (its logs: {folder})") from None
    try:
        if setting.desktop is None:
            screen.run_bare(roads_for_the_driver(request.session, setting, prefix.bits))
        yield screen
    finally:
        screen.stop()


@pytest.fixture
def road_folder(request, tmp_path_factory):
    """The test's own folder, under pytest's temporary directory, which
    keeps what its road saw; pytest's rule decides how long it stays."""
    return str(tmp_path_factory.mktemp(request.node.callspec.id))
