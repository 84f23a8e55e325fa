"""The harness's table written out for CMake, as one file that CMake
includes: every bound of bounds.py as BOUND_<NAME>, and, for the test
command's CTest project, each of its tests (ctest_tests.py) as
HARNESS_TEST_<name>_<what>, in HARNESS_TESTS; HARNESS_SOURCES names every
file it was read from, so that a change there configures again. A test's
COST is written only until CTest has learnt its time in that build folder
(its cost data file, given as --learnt): from then on CTest's own average
orders it.

  python3 cmake_table.py <file.cmake>                       the bounds (the root CMakeLists)
  python3 cmake_table.py <file.cmake> --tests <build folder> --learnt <CTestCostData.txt>
"""

import argparse
import os
import sys

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(CHECKOUT, "tests", "e2e"))

import bounds  # noqa: E402
import harness  # noqa: E402
import roads  # noqa: E402


def cmake_list(name, values):
    """set(name ...), each value a bracket argument, taken as it is."""
    for value in values:
        if ";" in str(value) or "]==]" in str(value):
            raise harness.TableError(f"{name}: {value!r} cannot be one element of a CMake list")
    return f"set({name}" + "".join(f" [==[{value}]==]" for value in values) + ")"


def learnt(path):
    """The tests CTest has run in that build folder, by its cost data file
    (<name> <runs> <average seconds> a line, up to ---)."""
    names = set()
    try:
        with open(path) as file:
            for line in file:
                if line.strip() == "---":
                    break
                parts = line.split()
                if len(parts) == 3 and parts[1].isdigit() and int(parts[1]) > 0:
                    names.add(parts[0])
    except FileNotFoundError:
        pass
    return names


def test_lines(build, known):
    import ctest_tests
    lines, names = [], []
    for test in ctest_tests.tests(build):
        names.append(test.name)
        prefix = f"HARNESS_TEST_{test.name}"
        lines.append(cmake_list(f"{prefix}_COMMAND", test.kept(build)))
        properties = {"TIMEOUT": [test.timeout], "FIXTURES_SETUP": [test.sets_up],
                      "FIXTURES_REQUIRED": list(test.needs), "FIXTURES_CLEANUP": [test.cleans_up],
                      "RESOURCE_LOCK": [test.lock],
                      "COST": [test.worst if test.name not in known else None]}
        for key, values in properties.items():
            values = [value for value in values if value is not None]
            if values:
                lines.append(cmake_list(f"{prefix}_{key}", values))
    return [cmake_list("HARNESS_TESTS", names), *lines]


def sources():
    """Every file of the checkout the table was read from: the modules it
    imported, and the files they read."""
    files = {os.path.abspath(module.__file__) for module in list(sys.modules.values())
             if getattr(module, "__file__", None)}
    files.update(harness.SOURCES)
    files.add(roads.TABLE)
    return sorted(path for path in files if path.startswith(CHECKOUT + os.sep))


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output")
    parser.add_argument("--tests", metavar="BUILD_FOLDER")
    parser.add_argument("--learnt", metavar="COST_DATA")
    options = parser.parse_args(arguments)
    try:
        lines = [cmake_list(f"BOUND_{name}", [seconds])
                 for name, seconds in sorted(bounds.plain_bounds().items())]
        if options.tests:
            lines += test_lines(os.path.abspath(options.tests), learnt(options.learnt or ""))
    except (harness.TableError, roads.TableError) as error:
        sys.exit(f"cmake_table.py: {error}")
    lines.insert(0, cmake_list("HARNESS_SOURCES", sources()))
    text = ("# Written by tests/all/cmake_table.py from the harness's table each time CMake "
            "configures.\n" + "\n".join(lines) + "\n")
    try:
        with open(options.output) as file:
            if file.read() == text:
                return 0
    except OSError:
        pass
    with open(options.output, "w") as file:
        file.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
