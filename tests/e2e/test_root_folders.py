"""The Debian 13 root entered from a checkout wherever a person puts it:
a copy of the checkout's scripts and tests in a folder under /tmp and
under /var/tmp, the command typed in another folder there, runs a Wine 10
program inside the root, which sees that folder as its own; a folder that
would hide the root's own system files is refused in one line that names
it. Needs the root (the test command's fixture)."""

import os
import shutil
import subprocess
import tempfile

import pytest

import bounds
from wine import CHECKOUT, windows_path

# The folders a checkout and the folder a command is typed in are put in,
# each its own test; and folders typed in that would hide the root's own.
FOLDERS = ("/tmp", "/var/tmp")
REFUSED = ("/etc", "/usr/share")

# Inside the root: Wine 10 in a prefix of its own under the folder typed
# in, made as it starts, running a Windows program that prints its
# current folder; then Wine's end.
WINE_PROGRAM = '''
export WINEPREFIX="$PWD/prefix"
. "$1/scripts/wine-env.sh"
timeout "$2" "$WINE64" cmd.exe /c cd
status=$?
timeout "$3" "$WINESERVER" -w
exit "$status"
'''


@pytest.fixture(params=FOLDERS, ids=lambda folder: folder.strip("/").replace("/", "-"))
def folders(request):
    """A copy of the checkout in a new folder there, and a folder to type
    the command in beside it; both removed after."""
    base = tempfile.mkdtemp(prefix="launcher-folders.", dir=request.param)
    copy, typed = os.path.join(base, "checkout"), os.path.join(base, "typed here")
    for part in ("scripts", "tests"):
        shutil.copytree(os.path.join(CHECKOUT, part), os.path.join(copy, part),
                        ignore=shutil.ignore_patterns("__pycache__"))
    os.makedirs(typed)
    yield copy, typed
    shutil.rmtree(base, ignore_errors=True)


def enter(checkout, typed, *command, seconds):
    return subprocess.run(["bash", os.path.join(checkout, "scripts", "debian13-root.sh"), "run",
                           *command], cwd=typed, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, errors="replace", timeout=seconds)


def test_a_checkout_there_runs_a_wine_10_program_in_the_folder_typed_in(folders):
    checkout, typed = folders
    done = enter(checkout, typed, "bash", "-c", WINE_PROGRAM, "bash", checkout,
                 str(bounds.WINEBOOT_SECONDS), str(bounds.WINE_END_SECONDS),
                 seconds=bounds.WINEBOOT_SECONDS + bounds.WINE_END_SECONDS + bounds.SHELL_SECONDS)
    print(done.stdout, done.stderr)
    assert done.returncode == 0, f"exit code {done.returncode}: {done.stderr.strip()[-500:]}"
    assert windows_path(typed) in done.stdout.splitlines()[0], (
        f"the Windows program's folder is {done.stdout.splitlines()[:1]}, not {windows_path(typed)}")


@pytest.mark.parametrize("typed", REFUSED, ids=lambda folder: folder.strip("/").replace("/", "-"))
def test_a_folder_that_would_hide_the_roots_own_is_refused_naming_it(typed):
    done = enter(CHECKOUT, typed, "true", seconds=bounds.SHORT_PROGRAM_SECONDS)
    lines = done.stderr.splitlines()
    assert done.returncode == 1, f"exit code {done.returncode}: {done.stderr}"
    assert len(lines) == 1 and lines[0].startswith(f"debian13-root.sh: {typed} cannot be used"), lines
