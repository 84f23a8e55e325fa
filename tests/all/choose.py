"""A person's choice of the end-to-end suite (scripts/e2e.sh's arguments),
as the test command's tests that run it: pytest itself collects the
choice on each Wine and build asked for (every one where none is), so
that the suite's own options say what a setting or a case is and refuse
one that is none; each setting with a test chosen is its test of the
test command. Prints three lines: those tests' names, PYTEST_ADDOPTS for
them (the person's own, then the cases and pytest's own arguments; each
test gives its setting itself), and the file a JUnit XML of them all is
asked for in, absolute, or nothing. Refuses, with pytest's words, a
choice that chooses nothing.

  python3 choose.py [--wine N]... [--bits N]... [--setting NAME]... [--road CASE]...
                    [--junitxml FILE] [pytest's own arguments]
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
import harness  # noqa: E402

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


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0], allow_abbrev=False)
    parser.add_argument("--wine", type=int, action="append", choices=tuple(harness.WINES))
    parser.add_argument("--bits", type=int, action="append", choices=harness.BUILDS)
    parser.add_argument("--setting", action="append", default=[])
    parser.add_argument("--road", action="append", default=[])
    parser.add_argument("--junitxml")
    options, pytest_own = parser.parse_known_args(arguments)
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
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
