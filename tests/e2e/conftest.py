"""The end-to-end suite's runner side: its options, the tables held to
each other and the choice checked before any test is collected, the
choice of roads, each test's time limit (bounds.py), and the fixtures:
the session's Wine in its prefix, each screen (one a setting, started once
for its roads and stopped after them, whatever happened) and each test's
folder. The tests themselves are in test_roads.py. This runs tests only:
it builds, installs and enters nothing (the test command's CTest project,
tests/all, does, as fixtures, for CI and for a person through
scripts/e2e.sh). The settings run one after another here; side by side
they are tests of that project, one a setting, each its own pytest run."""

import difflib
import os
import shutil
import tempfile

import pytest

import bounds
import harness
import prefixes
import roads as road_table
import wine as wine_module
from screens import Screen
from settings import SETTING_NAMED, SETTINGS
from waits import Fault

CHECKOUT = wine_module.CHECKOUT


def pytest_addoption(parser):
    group = parser.getgroup("launcher", "the launcher's end-to-end roads")
    wines = ", ".join(f"{wine} ({where})" for wine, where in harness.WINES.items())
    group.addoption("--wine", type=int, choices=tuple(harness.WINES), default=harness.HOST_WINE,
                    help=f"the Wine to run under: {wines}; the root's runs inside the Debian 13 "
                         f"root (default {harness.HOST_WINE})")
    group.addoption("--bits", type=int, choices=harness.BUILDS, default=harness.RELEASE_BITS,
                    help=f"the launcher's build: {harness.RELEASE_BITS}, the release exe (the "
                         f"default), or the other")
    group.addoption("--launcher", help="that exe instead of the checkout's build of it")
    group.addoption("--tools", help="the driver and stand-ins' folder (default the checkout's "
                                    f"{harness.tools()})")
    group.addoption("--road", action="append", default=[],
                    help="run only the case of that name, a road on a setting (GnomeAbsent); "
                         "again for more")
    group.addoption("--setting", action="append", default=[],
                    help="run only the roads of that setting; again for more; with --road, "
                         "the cases of those names on those settings")
    group.addoption("--prefix-from", metavar="FOLDER",
                    help="copy the prefix that prefixes.py made there, instead of making one "
                         "(the test command's fixture)")


def launcher_and_tools(config):
    bits = config.getoption("--bits")
    launcher = config.getoption("--launcher") or os.path.join(CHECKOUT, harness.launcher(bits))
    tools = config.getoption("--tools") or os.path.join(CHECKOUT, harness.tools())
    return os.path.abspath(launcher), os.path.abspath(tools)


def read_roads():
    """The table of roads, held to the settings: a road no setting runs
    must be marked so, and one so marked is run by none; and each case, a
    road on a setting, has a name of its own."""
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
                raise pytest.UsageError(f"the road {setting.case_name(road)} cannot be answered "
                                        f"on {setting.name}: {why}")
    names = [setting.case_name(road) for setting in SETTINGS for road in setting.roads]
    if twice := sorted({name for name in names if names.count(name) > 1}):
        raise pytest.UsageError(f"settings.py: two settings' cases are named alike: "
                                f"{', '.join(twice)}; name the settings apart")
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


def check_the_choice(config):
    """Every setting and road chosen by name is one, and on this run."""
    wine, bits = config.getoption("--wine"), config.getoption("--bits")
    unknown = [name for name in config.getoption("--setting") if name not in SETTING_NAMED]
    if unknown:
        raise pytest.UsageError(f"no setting is called {', '.join(unknown)}: the settings are "
                                f"{', '.join(SETTING_NAMED)}")
    known = sorted(setting.case_name(road) for setting in SETTINGS for road in setting.roads)
    for name in config.getoption("--road"):
        cases = [Case(setting, road, wine, bits) for setting in SETTINGS for road in setting.roads
                 if setting.case_name(road) == name]
        if not cases:
            near = ([case for case in known if name.lower() in case.lower()]
                    or difflib.get_close_matches(name, known, n=10, cutoff=0.6))
            raise pytest.UsageError(
                f"no case is called {name}: --road takes one case's whole name, a setting's and "
                f"a road's (GnomeAbsent); " + (f"it could mean {', '.join(near)}" if near else
                                              f"the cases are {', '.join(known)}"))
        if cases[0].skip:
            raise pytest.UsageError(f"{name} runs on the {cases[0].setting.name} setting, which "
                                    f"this run does not have: {cases[0].skip}")


@pytest.hookimpl(tryfirst=True)
def pytest_configure(config):
    ROADS.update(read_roads())
    check_the_choice(config)


def only_collecting(config):
    return config.option.collectonly or config.option.help or config.option.version


def image_bits(path):
    """32 or 64, from a PE image's optional header; None when it is none."""
    with open(path, "rb") as file:
        data = file.read(4096)
    at = int.from_bytes(data[60:64], "little")
    magic = data[at + 24:at + 26]
    return {b"\x0b\x01": 32, b"\x0b\x02": 64}.get(magic)


def check_the_drivers_table(driver, first):
    """The driver holds each road to what the table it was built from says,
    while the tests' ids and the suite's own checks are the table collected
    now: the two must be one."""
    built_from, collected = road_table.digest_in_exe(driver), road_table.table_digest(ROADS)
    if built_from == collected:
        return
    which = ("carries no digest of its table of roads" if built_from is None else
             f"was built from another table of roads than {road_table.TABLE} has now (its "
             f"digest {built_from[:12]}…, the table's {collected[:12]}…)")
    raise pytest.UsageError(f"{driver} {which}: rebuild it: run {first}, or cmake --build "
                            f"--preset win64 in {CHECKOUT}")


def check_what_the_roads_need(config):
    """What the roads need, there before any runs; else what to run first."""
    wine_number, bits = config.getoption("--wine"), config.getoption("--bits")
    launcher, tools = launcher_and_tools(config)
    first = f"bash scripts/e2e.sh --wine {wine_number} --bits {bits} (it builds what is missing)"
    for path in (launcher, *(os.path.join(tools, f"{tool}.exe") for tool in prefixes.TOOLS)):
        if not os.path.isfile(path):
            raise pytest.UsageError(f"{path} is missing: run {first}, or give --launcher and "
                                    f"--tools")
    check_the_drivers_table(os.path.join(tools, "e2e_driver.exe"), first)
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


def test_id(wine, bits, setting, road=None):
    """A test's id: its setting's test on the Wine and build, and its case
    where it is a road's."""
    return harness.setting_test(wine, bits, setting) + (f"-{setting.case_name(road)}" if road else "")


class Case:
    """One road on one setting, as a test."""

    def __init__(self, setting, road, wine, bits):
        self.setting, self.road = setting, ROADS[road]
        self.name = setting.case_name(road)
        self.id = test_id(wine, bits, setting, road)
        self.skip = None
        if not setting.runs_on(wine):
            self.skip = f"not on Wine {wine}: {setting.why_not_on_other_wines}"
        elif self.road.why_not_on(bits):
            self.skip = f"not on the {bits}-bit build: {self.road.why_not_on(bits)}"

    def seconds(self):
        """The runner's limit on the test's own call (bounds.py)."""
        return (bounds.DESKTOP_ROAD_TEST_SECONDS if self.setting.desktop
                else bounds.BARE_ROAD_TEST_SECONDS)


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
            [pytest.param(case.setting, case, id=case.id,
                          marks=[time_limit(case.seconds())] +
                                ([pytest.mark.skip(reason=case.skip)] if case.skip else []))
             for case in cases],
            indirect=["screen"], scope="session")
    if metafunc.definition.name == "test_report_addresses_differ":
        # Where two kinds of failure can be compared: on a setting whose
        # roads show both.
        metafunc.parametrize(
            "screen",
            [pytest.param(setting, id=test_id(wine, bits, setting),
                          marks=[time_limit(bounds.JUDGING_SECONDS)] +
                                ([pytest.mark.skip(reason=f"not on Wine {wine}: "
                                                          f"{setting.why_not_on_other_wines}")]
                                 if not setting.runs_on(wine) else []))
             for setting in SETTINGS if len(report_kinds(setting)) > 1],
            indirect=True, scope="session")


def setting_of(item):
    """The setting a test runs on; None for one that runs on none."""
    params = item.callspec.params if hasattr(item, "callspec") else {}
    return params.get("screen")


@pytest.hookimpl(trylast=True)
def pytest_collection_modifyitems(config, items):
    """The exact choice of cases and settings (each name already checked):
    the cases of those names, on those settings, where each is given; the
    report addresses' test goes with a choice of settings, which runs
    several roads, not with a choice of cases by name; the table's own
    tests go with no choice. Then each setting's tests together, after any
    other plugin's order, so that its screen starts once."""
    roads, settings = config.getoption("--road"), config.getoption("--setting")
    if roads or settings:
        chosen, dropped = [], []
        for item in items:
            case = item.callspec.params.get("case") if hasattr(item, "callspec") else None
            setting = setting_of(item)
            in_settings = not settings or (setting is not None and setting.name in settings)
            if case:
                keep = in_settings and (not roads or case.name in roads)
            else:
                keep = in_settings and not roads and setting is not None
            (chosen if keep else dropped).append(item)
        items[:] = chosen
        config.hook.pytest_deselected(items=dropped)
    items[:] = together(items)


def together(items):
    """The items with each setting's together, where its first one was;
    an item of no setting stays where it was."""
    groups = {}
    for position, item in enumerate(items):
        setting = setting_of(item)
        groups.setdefault(setting.name if setting else position, []).append(item)
    return [item for group in groups.values() for item in group]


def pytest_collection_finish(session):
    """Once -k has chosen too: what the chosen roads need, if any."""
    config = session.config
    if not only_collecting(config) and any(setting_of(item) for item in session.items):
        check_what_the_roads_need(config)


def pytest_sessionfinish(session, exitstatus):
    if exitstatus == pytest.ExitCode.NO_TESTS_COLLECTED:
        session.config.get_terminal_writer().line(
            "FAILED: no test was chosen: -k or the choice of roads matched none")


def pytest_report_header(config):
    launcher, tools = launcher_and_tools(config)
    return [f"launcher: {launcher} ({config.getoption('--bits')}-bit), tools: {tools}"]


# The folders the fixtures keep what they saw in, for the message of a test
# that fails: each setting's, by name, once its screen's set-up has begun,
# and the prefix's logs.
SETTING_FOLDERS = {}
PREFIX_LOGS = []


def folder_of(item, when):
    """The folder a failing test's message names, with what it holds: in
    its call, what the test saw (its own folder; for the report addresses'
    test, its setting's driver run); in its set-up or tear-down, the logs
    of the setting's screen, or of the prefix where the setting had none
    yet. None for a test that keeps nothing (the bounds' pure test)."""
    setting = setting_of(item)
    setting_folder = SETTING_FOLDERS.get(setting.name) if setting else None
    if when == "call":
        for name in ("road_folder", "tmp_path"):
            if name in item.funcargs:
                return "what it saw", str(item.funcargs[name])
        if setting_folder:
            return "what it saw", os.path.join(setting_folder, "driver")
        return None
    if setting_folder:
        return "its logs", setting_folder
    if setting and PREFIX_LOGS:
        return "its logs", PREFIX_LOGS[0]
    return None


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """Every failing test names the folder that keeps what it saw, or its
    set-up's logs, whatever failed: a fault the suite found is its message
    alone, not a traceback; any other exception (the runner's time limit
    among them) keeps its traceback, with the folder after it and on its
    summary line."""
    outcome = yield
    report = outcome.get_result()
    if not report.failed or call.excinfo is None:
        return
    kept = folder_of(item, call.when)
    where = f" ({kept[0]}: {kept[1]})" if kept else ""
    if call.excinfo.errisinstance(Fault):
        report.longrepr = f"{call.when}: {call.excinfo.value}{where}"
    elif kept and hasattr(report.longrepr, "addsection"):
        report.longrepr.addsection(kept[0], kept[1])
        crash = getattr(report.longrepr, "reprcrash", None)
        if crash is not None:
            crash.message += where


def make_prefix(config, wine, logs):
    """The prefix made fresh in wine's folder, with the exes in
    C:\\e2e\\bin (prefixes.py)."""
    launcher, tools = launcher_and_tools(config)
    print(prefixes.make_ready(wine, launcher, tools, logs, config.getoption("--bits")))


@pytest.fixture(scope="session")
def wine(request, tmp_path_factory):
    """The session's Wine, in a fresh WoW64 prefix of its own with the exes
    in C:\\e2e\\bin: made here, or copied from the one the test command's
    fixture made (--prefix-from); removed after the session, with whatever
    of Wine is left."""
    config = request.config
    bits = config.getoption("--bits")
    launcher, _ = launcher_and_tools(config)
    print(f"{wine_module.version()}: {bits}-bit launcher {launcher}")
    made = config.getoption("--prefix-from")
    if made:
        # Beside the one it copies, on the same file system, so that its
        # system folders are links.
        path = tempfile.mkdtemp(prefix="copy.", dir=os.path.abspath(made))
        PREFIX_LOGS[:] = [os.path.join(os.path.abspath(made), "logs")]
    else:
        path = tempfile.mkdtemp(prefix="launcher-e2e.", dir="/tmp")
        PREFIX_LOGS[:] = [str(tmp_path_factory.mktemp("prefix-logs", numbered=False))]
    session_wine = wine_module.Wine(path)
    try:
        if made:
            prefixes.copy_made(os.path.abspath(made), path)
            prefixes.lay_out_exes(session_wine, *launcher_and_tools(config))
        else:
            make_prefix(config, session_wine, PREFIX_LOGS[0])
        yield session_wine
    finally:
        session_wine.kill()
        shutil.rmtree(path, ignore_errors=True)


def roads_for_the_driver(session, setting):
    """The roads a bare screen's one driver runs: those of its roads this
    session chose, or every one on this build where the report addresses'
    test of the setting is chosen, which compares them."""
    bits = session.config.getoption("--bits")
    items = [item for item in session.items if setting_of(item) is setting]
    if any(item.originalname == "test_report_addresses_differ" for item in items):
        return [road for road in setting.roads if not ROADS[road].why_not_on(bits)]
    return [item.callspec.params["case"].road.name for item in items
            if "case" in item.callspec.params and not item.callspec.params["case"].skip]


@pytest.fixture(scope="session")
def screen(request, wine, tmp_path_factory):
    """The setting's screen, started once for its roads and stopped after
    them, whatever happened: a fault in its end is an error of the test
    after which it ended. A bare screen's one driver run is made here,
    once; its fault, if any, is every road's."""
    setting = request.param
    folder = str(tmp_path_factory.mktemp(f"setting-{setting.name}"))
    SETTING_FOLDERS[setting.name] = folder
    screen = Screen(setting, wine, folder)
    screen.start()
    try:
        if setting.desktop is None:
            screen.run_bare(roads_for_the_driver(request.session, setting))
        yield screen
    finally:
        screen.stop()


@pytest.fixture
def road_folder(request, tmp_path_factory):
    """The test's own folder, under pytest's temporary directory, which
    keeps what its road saw; pytest's rule decides how long it stays."""
    return str(tmp_path_factory.mktemp(request.node.callspec.id))
