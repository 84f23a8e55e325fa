"""The harness's table reading the files that hold its facts, and
refusing one that does not say what it needs, naming the file and the
line; and its CMake file keeping each value whole. Pure: no Wine."""

import json
import os
import sys
import textwrap

import pytest

import harness
from wine import CHECKOUT

sys.path.insert(0, os.path.join(CHECKOUT, "tests", "all"))
import cmake_table  # noqa: E402

CASES = '''
import pytest

WAYS = ("quick", "slow")


def run_command(*arguments):
    pass


def test_plain(home):
    run_command()


@pytest.mark.parametrize("way", WAYS, ids=WAYS)
def test_each_way(home_with_a_prefix, way):
    run_command(way)
    run_command(way)


def helper():
    run_command()
'''


def written(tmp_path, text, name="test_run_command.py"):
    path = tmp_path / name
    path.write_text(textwrap.dedent(text))
    return str(path)


def test_the_run_commands_cases_are_its_functions_and_ids_with_their_runs(tmp_path):
    cases = harness.run_command_cases(written(tmp_path, CASES))
    assert [(case.name, case.node.split("::")[1], case.runs, case.prefix) for case in cases] == [
        ("plain", "test_plain", 1, False),
        ("quick", "test_each_way[quick]", 2, True),
        ("slow", "test_each_way[slow]", 2, True)]


@pytest.mark.parametrize("change, said", [
    (("    run_command()\n\n\n@pytest", "    for _ in range(3):\n        run_command()\n\n\n@pytest"),
     "test_plain runs the command in a loop"),
    ((", ids=WAYS", ""), "test_each_way's cases have no ids"),
    (("ids=WAYS", "ids=[way.upper() for way in WAYS]"), "test_each_way's ids is not a tuple of "
                                                      "strings written out"),
    (("def test_plain(home):\n    run_command()", "def test_plain(home):\n    pass"),
     "test_plain never runs the command"),
    (('WAYS = ("quick", "slow")', 'WAYS = ("plain", "slow")'), "names are not one each"),
], ids=["loop", "no ids", "ids worked out", "no run", "a name twice"])
def test_a_run_command_file_it_cannot_read_is_refused_naming_why(tmp_path, change, said):
    assert CASES.count(change[0]) == 1
    path = written(tmp_path, CASES.replace(*change))
    with pytest.raises(harness.TableError, match=said):
        harness.run_command_cases(path)


def presets_file(tmp_path, names, folder="${sourceDir}/build/{name}"):
    presets = [{"name": name, "binaryDir": folder.replace("{name}", name)} for name in names]
    return written(tmp_path, json.dumps({"version": 6, "configurePresets": presets}),
                   "CMakePresets.json")


def test_the_presets_are_the_files_with_their_folders():
    named = {*harness.LAUNCHER_PRESETS.values(), *harness.UNIT_TEST_PRESETS.values()}
    assert set(harness.presets()) == named
    assert harness.launcher(harness.RELEASE_BITS) == os.path.join(
        harness.presets()[harness.LAUNCHER_PRESETS[harness.RELEASE_BITS]], "launcher.exe")


@pytest.mark.parametrize("names, folder, said", [
    (["native", "native32", "win64", "win32", "arm64"], "${sourceDir}/build/{name}",
     "the preset arm64 has no place in harness.py"),
    (["native", "native32", "win64"], "${sourceDir}/build/{name}", "has no preset win32"),
    (["native", "native32", "win64", "win32"], "/elsewhere/{name}", "not a folder of the checkout"),
], ids=["a preset of no place", "a preset missing", "a folder elsewhere"])
def test_presets_the_table_cannot_place_are_refused(tmp_path, names, folder, said):
    with pytest.raises(harness.TableError, match=said):
        harness.presets(presets_file(tmp_path, names, folder))


def test_a_cmake_value_is_one_element_or_refused():
    assert cmake_table.cmake_list("X", ["a b", "c$d\\e"]) == "set(X [==[a b]==] [==[c$d\\e]==])"
    with pytest.raises(harness.TableError, match="cannot be one element"):
        cmake_table.cmake_list("X", ["a;b"])


def test_a_test_ctest_has_run_is_no_longer_given_a_cost(tmp_path):
    data = tmp_path / "CTestCostData.txt"
    data.write_text("build_win64 3 7.5\nwine8-64-bare 0 0\nbuild_native 2 17.1\n---\nbuild_native\n")
    assert cmake_table.learnt(str(data)) == {"build_win64", "build_native"}
    assert cmake_table.learnt(str(tmp_path / "none")) == set()
