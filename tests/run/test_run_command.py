"""The run command's virtual-screen path (scripts/run-on-virtual-screen.sh)
as a newcomer meets it, in one home folder run after run, as a person
runs it: the real run prints every road and saves every box's picture;
a driver that does not do its job makes it fail within its bound, with one
line that names why and the folder that keeps what the run saw, and no
later run writes that folder. Each test is a test of the test command
(harness.py reads them from here, with how many runs of the command each
makes); those that start from a home with a prefix in it, as a person's
second run does, take the one its fixture made (--prefix-from), where
given."""

import os
import shutil
import subprocess
import time

import pytest

import bounds
import prefixes
from conftest import CHECKOUT

SCRIPT = os.path.join(CHECKOUT, "scripts", "run-on-virtual-screen.sh")
ROADS = ("Absent", "PresentAndNo", "PresentAndYes", "ClipboardHeldElsewhere", "GameNotAProgram")
PICTURES = ("Absent-1-notice", "PresentAndNo-1-question", "PresentAndNo-2-notice",
            "PresentAndYes-1-question", "ClipboardHeldElsewhere-1-report",
            "GameNotAProgram-1-question", "GameNotAProgram-2-report")
# The one that never ends first: it takes longest, a whole bound, and its
# test of the test command starts first of those that cost alike.
STAND_INS = ("never-ends", "exits-3", "no-record", "leaves-out-a-road")


@pytest.fixture(scope="module")
def home(tmp_path_factory):
    """The run command's home, kept across this file's runs: the prefix,
    the runs' folders, the shots; its prefix (1.3 GB) removed at the end,
    what the runs saw kept."""
    path = str(tmp_path_factory.mktemp("run-home"))
    yield path
    shutil.rmtree(os.path.join(path, "prefix"), ignore_errors=True)


@pytest.fixture
def home_with_a_prefix(home, request):
    """The home with a prefix in it, as a person's second run finds it:
    the one the prefix fixture made, copied in where it is given and the
    home has none yet; else the run makes its own."""
    made = request.config.getoption("--prefix-from")
    if made and not os.path.exists(os.path.join(home, "prefix")):
        prefixes.copy_made(os.path.abspath(made), os.path.join(home, "prefix"))
    return home


@pytest.fixture(scope="module")
def bound():
    said = subprocess.run(["/usr/bin/python3", os.path.join(CHECKOUT, "scripts",
                                                            "run_on_virtual_screen.py"),
                           "--seconds"], capture_output=True, text=True,
                          timeout=bounds.SHORT_PROGRAM_SECONDS, check=True)
    return int(said.stdout)


def run_command(home, exes, bound, stand_in=None):
    """The command run to its end; its exit code, its lines, its time."""
    launcher, tools = exes
    command = ["bash", SCRIPT, home, launcher, tools]
    env = dict(os.environ)
    if stand_in:
        command.append(os.path.join(tools, "stand_in_driver.exe"))
        env["STAND_IN_DRIVER"] = stand_in
    started = time.monotonic()
    done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, errors="replace", timeout=bound + bounds.RUN_COMMAND_PAST_ITS_OWN_SECONDS)
    print(done.stdout, done.stderr)
    return done.returncode, done.stdout.splitlines(), time.monotonic() - started


def test_real_run(home, exes, bound):
    """A newcomer's first run, which makes its prefix: it prints every
    road, with the boxes' Chinese texts, and saves every picture."""
    status, lines, _ = run_command(home, exes, bound)
    assert status == 0, f"exit code {status}: {lines[-1:]}"
    for road in ROADS:
        assert any(line.startswith(f"{road}: ") for line in lines), f"{road} not printed"
    assert sum(line.strip() == "every check kept" for line in lines) == len(ROADS)
    # What a player reads, in Chinese: the question's caption and the notice.
    assert '    question box, caption "是否运行红警3？":' in lines
    assert "        已复制到剪切板，按CTRL+V粘贴即可." in lines
    shots = os.path.join(home, "shots")
    assert sorted(os.listdir(shots)) == sorted(f"{name}.png" for name in PICTURES)
    for name in PICTURES:
        assert any(line.startswith("saved ") and line.endswith(f"/shots/{name}.png")
                   for line in lines), f"{name}.png not said"


@pytest.mark.parametrize("stand_in, said", [
    ("never-ends", "time ran out: the driver did not finish its screen readings"),
    ("exits-3", "the driver ended (exit code 3) before its screen readings"),
    ("no-record", "the driver ended (exit code 0) before its screen readings"),
    ("leaves-out-a-road", "the driver's record after the road Absent is of the road "
                          "PresentAndYes, not of the road PresentAndNo: it left PresentAndNo out"),
], ids=STAND_INS)
def test_failing_driver(home_with_a_prefix, exes, bound, stand_in, said):
    """A driver that does not do its job fails the run within its bound,
    its last line saying why and naming the run's folder."""
    home = home_with_a_prefix
    status, lines, seconds = run_command(home, exes, bound, stand_in)
    assert status != 0, "a failed run exited 0"
    assert seconds < bound, f"it took {seconds:.0f} s, past its own bound of {bound} s"
    last = lines[-1]
    assert last.startswith("run.sh: FAILED: ") and said in last, last
    folder = last.rpartition("; what it saw: ")[2]
    assert os.path.isdir(os.path.join(folder, "driver")), f"{folder} keeps no driver run"
    assert not os.listdir(os.path.join(home, "shots")), "a failed run left pictures in the shots"


def test_later_run(home_with_a_prefix, exes, bound):
    """A later run leaves a failed run's folder as it was and forgets the
    runs that passed before it."""
    home = home_with_a_prefix
    runs = os.path.join(home, "runs")

    def passed():
        return [name for name in os.listdir(runs) if os.path.exists(os.path.join(runs, name,
                                                                                 "passed"))]

    assert run_command(home, exes, bound)[0] == 0
    first_passed = passed()
    status, lines, _ = run_command(home, exes, bound, "exits-3")
    assert status != 0
    failed = lines[-1].rpartition("; what it saw: ")[2]
    kept = sorted(os.listdir(failed))
    assert run_command(home, exes, bound)[0] == 0
    assert sorted(os.listdir(failed)) == kept, f"{failed} was written by the run after it"
    assert len(passed()) == 1 and passed() != first_passed, (
        f"the run that passed before the last is kept: {first_passed}, {passed()}")
