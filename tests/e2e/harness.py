"""The harness's one table: the Wines, the launcher's builds and the
presets that build them, the settings and what each costs, the run
command's cases and every bound. Each fact is said once, here or in the
one file that holds it, and read from there: the presets from
CMakePresets.json, the settings from settings.py, the run command's cases
from tests/run/test_run_command.py, the bounds from bounds.py. The suite
reads it as Python; the test command's CTest project (tests/all) and the
root CMakeLists read it through the one CMake file written from it
(tests/all/cmake_table.py), so that a new Wine, setting or run-command
case is a test of that project without a word of CMake; the shell scripts
ask it on its command line.

  python3 harness.py launcher [<bits>]   the launcher's exe of that build (the release
                                         exe's by default), relative to the checkout
  python3 harness.py tools               the folder of the driver and the stand-ins
  python3 harness.py windows-presets     the Windows builds' presets, the tools' first
"""

import ast
import functools
import json
import os
import sys

import bounds
from settings import SETTINGS

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The Wines the suite runs under, and where each is: the host's, Debian
# 12's Wine 8, or the Debian 13 root's Wine 10, which a test enters
# (scripts/debian13-root.sh).
WINES = {8: "host", 10: "root"}
HOST_WINE = next(wine for wine, where in WINES.items() if where == "host")
# The launcher's builds the suite drives, by word size, each with the
# preset that builds it: the 64-bit one, and the release exe. The driver
# and the stand-ins that run beside either come from TOOLS_PRESET's build.
LAUNCHER_PRESETS = {64: "win64", 32: "win32"}
BUILDS = tuple(LAUNCHER_PRESETS)
RELEASE_BITS = 32
TOOLS_PRESET = "win64"
# The unit tests' host builds, by word size.
UNIT_TEST_PRESETS = {64: "native", 32: "native32"}
# The run command runs the release exe under the host's Wine.
RUN_COMMAND_WINE, RUN_COMMAND_BITS = HOST_WINE, RELEASE_BITS

PRESETS_FILE = os.path.join(CHECKOUT, "CMakePresets.json")
RUN_COMMAND_FILE = os.path.join(CHECKOUT, "tests", "run", "test_run_command.py")
# The files this table is read from, beside its own: a change to any of
# them changes what it says.
SOURCES = (PRESETS_FILE, RUN_COMMAND_FILE, bounds.__file__,
           os.path.join(os.path.dirname(os.path.abspath(__file__)), "settings.py"),
           os.path.abspath(__file__))


class TableError(Exception):
    """A file the table reads does not say what the table needs, said in
    one line that names it."""


@functools.lru_cache(maxsize=None)
def presets(path=PRESETS_FILE):
    """Each configure preset of CMakePresets.json with its build folder,
    relative to the checkout, in the file's order; each must have its place
    in this table, and each preset this table names must be there. Read once
    per file: every launcher() and tools() asks for it."""
    with open(path) as file:
        listed = json.load(file)["configurePresets"]
    folders = {}
    for preset in listed:
        folder = preset.get("binaryDir", "")
        if not folder.startswith("${sourceDir}/"):
            raise TableError(f"{path}: the preset {preset['name']} builds into "
                             f"{folder!r}, not a folder of the checkout (${{sourceDir}}/...)")
        folders[preset["name"]] = folder[len("${sourceDir}/"):]
    named = [*LAUNCHER_PRESETS.values(), *UNIT_TEST_PRESETS.values()]
    for name in named:
        if name not in folders:
            raise TableError(f"{path} has no preset {name}, which harness.py names")
    for name in folders:
        if name not in named:
            raise TableError(f"{path}: the preset {name} has no place in harness.py "
                             f"(LAUNCHER_PRESETS or UNIT_TEST_PRESETS)")
    return folders


def launcher(bits):
    """The launcher's exe of that build, relative to the checkout."""
    return os.path.join(presets()[LAUNCHER_PRESETS[bits]], "launcher.exe")


def tools():
    """The folder of the driver and the stand-ins, relative to the checkout."""
    return presets()[TOOLS_PRESET]


def setting_cost(setting):
    """What a setting's test costs, for CTest to start the costliest first
    until it has learnt the tests' times: its worst time."""
    return bounds.setting_seconds(setting, len(setting.roads))


def end_to_end():
    """Each Wine, build and setting that the suite runs, as (wine, bits,
    setting): every setting on each of its Wines, on both builds."""
    return [(wine, bits, setting) for wine in WINES for bits in BUILDS for setting in SETTINGS
            if setting.runs_on(wine)]


def setting_test(wine, bits, setting):
    """The name of a setting's test on a Wine and build: the test
    command's test of it, and how the ids of its pytest tests begin."""
    return f"wine{wine}-{bits}-{setting.name}"


# The fixture of the run command's test that gives a home with a prefix
# in it: a test that takes it starts from the prefix fixture's prefix.
HOME_WITH_A_PREFIX = "home_with_a_prefix"


class RunCommandCase:
    """One test of the run command's test file, as the file holds it: its
    name (a parametrized test's id, or the function's name after test_),
    its pytest node id, how many runs of the command it makes, and whether
    it starts from a home with a prefix in it."""

    def __init__(self, name, node, runs, prefix):
        self.name, self.node, self.runs, self.prefix = name, node, runs, prefix


def _strings(node, constants, where, path):
    """A literal tuple or list of strings, or the name of a module-level one."""
    if isinstance(node, ast.Name) and node.id in constants:
        node = constants[node.id]
    if isinstance(node, (ast.Tuple, ast.List)) and all(
            isinstance(item, ast.Constant) and isinstance(item.value, str) for item in node.elts):
        return [item.value for item in node.elts]
    raise TableError(f"{path} line {node.lineno}: {where} is not a tuple of "
                     f"strings written out, nor the name of one")


def _runs(function, path):
    """The calls of run_command in a test function's body, each run once:
    one in a loop would be run an unknown number of times."""
    runs = 0
    for node in ast.walk(function):
        if isinstance(node, (ast.For, ast.While, ast.comprehension)):
            if any(isinstance(inner, ast.Call) and getattr(inner.func, "id", "") == "run_command"
                   for inner in ast.walk(node)):
                raise TableError(f"{path} line {node.lineno}: {function.name} runs "
                                 f"the command in a loop; its test's time-out counts each run, "
                                 f"so write each run out")
        if isinstance(node, ast.Call) and getattr(node.func, "id", "") == "run_command":
            runs += 1
    return runs


def run_command_cases(path=RUN_COMMAND_FILE):
    """The run command's test's cases, read from its file: each test
    function, or each of a parametrized one's ids, with its runs of the
    command."""
    with open(path) as file:
        tree = ast.parse(file.read(), path)
    constants = {target.id: node.value for node in tree.body if isinstance(node, ast.Assign)
                 for target in node.targets if isinstance(target, ast.Name)}
    relative = os.path.relpath(path, CHECKOUT)
    cases = []
    for function in tree.body:
        if not (isinstance(function, ast.FunctionDef) and function.name.startswith("test_")):
            continue
        runs = _runs(function, path)
        if runs == 0:
            raise TableError(f"{path} line {function.lineno}: {function.name} never "
                             f"runs the command (run_command)")
        ids = None
        for decorator in function.decorator_list:
            if (isinstance(decorator, ast.Call)
                    and getattr(decorator.func, "attr", "") == "parametrize"):
                given = {keyword.arg: keyword.value for keyword in decorator.keywords}
                if "ids" not in given:
                    raise TableError(f"{path} line {decorator.lineno}: "
                                     f"{function.name}'s cases have no ids to name their tests")
                ids = _strings(given["ids"], constants, f"{function.name}'s ids", path)
        node = f"{relative}::{function.name}"
        prefix = HOME_WITH_A_PREFIX in [argument.arg for argument in function.args.args]
        if ids is None:
            cases.append(RunCommandCase(function.name[len("test_"):], node, runs, prefix))
        else:
            cases += [RunCommandCase(case, f"{node}[{case}]", runs, prefix) for case in ids]
    names = [case.name for case in cases]
    if len(set(names)) != len(names) or not cases:
        raise TableError(f"{path}: its cases' names are not one each: {names}")
    return cases


def main(arguments):
    """The table's answers for the shell scripts."""
    if arguments == ["tools"]:
        print(tools())
    elif arguments[:1] == ["launcher"] and len(arguments) <= 2:
        print(launcher(int(arguments[1]) if len(arguments) == 2 else RELEASE_BITS))
    elif arguments == ["windows-presets"]:
        print(" ".join(dict.fromkeys([TOOLS_PRESET, *LAUNCHER_PRESETS.values()])))
    else:
        sys.exit("usage: harness.py tools | launcher [<bits>] | windows-presets")


if __name__ == "__main__":
    main(sys.argv[1:])
