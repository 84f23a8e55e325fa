"""A person's choice of the end-to-end suite (scripts/e2e.sh's arguments),
as the test command's tests that run it: pytest itself collects the
choice on each Wine and build asked for (every one where none is), so
that the suite's own options say what a setting or a case is and refuse
one that is none; each setting with a test chosen is its test of the
test command. Prints three lines: those tests' names, PYTEST_ADDOPTS for
them (the person's own, then the cases and pytest's own arguments; each
test gives its setting itself), the file a JUnit XML of them all is
asked for in, absolute, or nothing, how many times each is run (--repeat,
1 unless asked), and the cleanups of the fixtures they need. Refuses,
with pytest's words, a choice that chooses nothing, and in one line an
option that each test gives itself (the exes, the prefix, its folder).

  python3 choose.py [--wine N]... [--bits N]... [--setting NAME]... [--road CASE]...
                    [--repeat N] [--junitxml FILE] [pytest's own arguments]
"""

import argparse
import os
import re
import shlex
import subprocess
import sys

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(CHECKOUT, "tests", "e2e"))

import bounds  # noqa: E402
import ctest_tests  # noqa: E402
import harness  # noqa: E402

# The suite's options that each test of the test command gives itself,
# from the harness's table: the checkout's own builds, its prefix, its
# folder.
OWN = ("--launcher", "--tools", "--prefix-from", "--basetemp")

# A collected test's id, as pytest -qq --collect-only prints its node.
NODE = re.compile(r"^(?:tests/e2e/)?test_roads\.py::\w+\[(.+)\]$")


def collected(wine, bits, arguments):
    """The ids pytest collects for the choice on that Wine and build, or
    the words it refuses the choice with."""
    done = subprocess.run([sys.executable, "-m", "pytest", "tests/e2e", "--collect-only", "-qq",
                           "--wine", str(wine), "--bits", str(bits), *arguments], cwd=CHECKOUT,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=bounds.SHORT_PROGRAM_SECONDS)
    ids = [match.group(1) for line in done.stdout.splitlines() if (match := NODE.match(line))]
    if done.returncode not in (0, 5):
        said = [line for line in (done.stdout + done.stderr).splitlines() if line.strip()]
        return [], " ".join(said[-3:]) or f"pytest ended with exit code {done.returncode}"
    return ids, None


def cleanups(chosen):
    """The test command's tests that clean up a fixture the chosen tests
    need (their prefixes' removal)."""
    made = ctest_tests.tests("build/all")
    needed = {fixture for test in made if test.name in chosen for fixture in test.needs}
    return [test.name for test in made if test.cleans_up in needed]


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0], allow_abbrev=False)
    parser.add_argument("--wine", type=int, action="append", choices=tuple(harness.WINES))
    parser.add_argument("--bits", type=int, action="append", choices=harness.BUILDS)
    parser.add_argument("--setting", action="append", default=[])
    parser.add_argument("--road", action="append", default=[])
    parser.add_argument("--junitxml")
    parser.add_argument("--repeat", type=int, default=1)
    options, pytest_own = parser.parse_known_args(arguments)
    if options.repeat < 1:
        print(f"choose.py: --repeat {options.repeat}: the times each chosen test runs, 1 or more",
              file=sys.stderr)
        return 2
    if own := [word for word in pytest_own if word.split("=")[0] in OWN]:
        print(f"choose.py: {own[0].split('=')[0]} is the suite's own option, which each test of "
              f"the test command sets itself to the checkout's builds, its prefix and its folder; "
              f"to run the suite on other exes, run pytest by hand (docs/tests.md, Running)",
              file=sys.stderr)
        return 2
    choice = [*(f"--setting={name}" for name in options.setting),
              *(f"--road={name}" for name in options.road), *pytest_own]
    tests = {harness.setting_test(wine, bits, setting): (wine, bits, setting)
             for wine, bits, setting in harness.end_to_end()}
    chosen, refusals = set(), {}
    for wine in options.wine or harness.WINES:
        for bits in options.bits or harness.BUILDS:
            ids, refused = collected(wine, bits, choice)
            if refused:
                refusals.setdefault(refused, []).append(f"Wine {wine} {bits}-bit")
            for name, (_, _, setting) in tests.items():
                cases = {f"{name}-{setting.case_name(road)}" for road in setting.roads}
                if any(found == name or found in cases for found in ids):
                    chosen.add(name)
    if not chosen:
        said = [f"{words} (on {', '.join(where)})" for words, where in refusals.items()]
        print("choose.py: nothing of the suite is chosen: "
              + ("; ".join(said) or "no test matches the choice"), file=sys.stderr)
        return 2
    addopts = shlex.split(os.environ.get("PYTEST_ADDOPTS", ""))
    addopts += [*(f"--road={name}" for name in options.road), *pytest_own]
    print(" ".join(name for name in tests if name in chosen))
    print(shlex.join(addopts))
    print(os.path.abspath(options.junitxml) if options.junitxml else "")
    print(options.repeat)
    print(" ".join(cleanups(chosen)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
