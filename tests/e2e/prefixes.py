"""A prefix made ready for the roads: the prefix set up on an X screen of
its own before any window manager starts (a prefix made under openbox once
hung in its set-up), and the exes laid in C:\\e2e\\bin under the names the
driver run gives them. A pytest session makes one fresh for itself, or
copies the one the test command's fixture made once for its Wine and
build, and lays its exes in; the run command sets its own up once and lays
the exes in again on every run. The fixture's prefix holds no exe, so that
it is made beside the builds, not after them.

  python3 prefixes.py make <folder> --bits 32|64
      the test command's fixture: <folder>/prefix made afresh, its logs in
      <folder>/logs, and <folder>/made once it is whole
"""

import argparse
import os
import shutil
import sys

import x_server
from waits import Fault
from wine import Wine

TOOLS = ("e2e_driver", "stand_in_game", "stand_in_debugger")
# Each exe's name in C:\e2e\bin, where the driver run finds it.
NAMES = {"launcher": "launcher.exe", "e2e_driver": "driver.exe", "stand_in_game": "game.exe",
         "stand_in_debugger": "debugger.exe"}


def lay_out_exes(wine, launcher, tools, driver=None):
    """Copies the launcher and the tools (a stand-in driver instead of the
    built one, where given) into C:\\e2e\\bin, over any copy there."""
    bin_dir = wine.path("e2e", "bin")
    os.makedirs(bin_dir, exist_ok=True)
    shutil.copy(launcher, os.path.join(bin_dir, NAMES["launcher"]))
    for tool in TOOLS:
        source = driver if tool == "e2e_driver" and driver else os.path.join(tools, f"{tool}.exe")
        shutil.copy(source, os.path.join(bin_dir, NAMES[tool]))


def make_ready(wine, launcher, tools, logs, bits, driver=None):
    """The exes laid out, then the prefix set up; returns what the set-up
    said."""
    lay_out_exes(wine, launcher, tools, driver)
    return set_up(wine, logs, bits)


def set_up(wine, logs, bits):
    """Sets the prefix up (at once where it already is, for these
    settings) on a screen of its own, then ends Wine; its X server's log
    and what its set-up said kept in logs. Returns what the set-up said."""
    screen = x_server.XServer("1024x768", logs, wine.env)
    try:
        said = wine.set_up(screen.env).strip()
        with open(os.path.join(logs, "set-up.txt"), "w") as file:
            file.write(said + "\n")
        wine.end(screen.env)
    finally:
        screen.stop()
    if bits == 32 and not os.path.isdir(wine.path("windows", "syswow64")):
        raise Fault("the prefix has no C:\\windows\\syswow64: 32-bit Wine (wine32:i386) "
                    "is missing")
    return said


# A prefix's system folders: 1.2 of its 1.3 GB, Wine's DLLs, which no
# program writes; a copy links them, and copies the rest.
SYSTEM_FOLDERS = tuple(os.path.join("drive_c", "windows", folder)
                       for folder in ("system32", "syswow64", "winsxs"))


def copy(prefix, path):
    """The prefix copied to path, its system folders linked where path is
    on the same file system (else copied too)."""
    def link_or_copy(source, target):
        if os.path.relpath(source, prefix).startswith(SYSTEM_FOLDERS):
            try:
                return os.link(source, target)
            except OSError:
                pass  # another file system: copied
        return shutil.copy2(source, target)

    shutil.copytree(prefix, path, symlinks=True, copy_function=link_or_copy, dirs_exist_ok=True)


def copy_made(folder, path):
    """The prefix the fixture made in folder, copied to path; a fault when
    it was not made, or not whole."""
    if not os.path.exists(os.path.join(folder, "made")):
        raise Fault(f"no prefix was made in {folder}: its fixture (prefixes.py make) did not "
                    f"run, or failed (its logs: {os.path.join(folder, 'logs')})")
    copy(os.path.join(folder, "prefix"), path)


def make(folder, bits):
    """The fixture's prefix, made afresh in folder, without the exes."""
    shutil.rmtree(folder, ignore_errors=True)
    logs = os.path.join(folder, "logs")
    os.makedirs(logs)
    print(set_up(Wine(os.path.join(folder, "prefix")), logs, bits))
    open(os.path.join(folder, "made"), "w").close()


def main(arguments):
    parser = argparse.ArgumentParser(description="the test command's prefix fixture")
    parser.add_argument("what", choices=("make",))
    parser.add_argument("folder")
    parser.add_argument("--bits", type=int, choices=(32, 64), required=True)
    options = parser.parse_args(arguments)
    try:
        make(os.path.abspath(options.folder), options.bits)
    except Fault as fault:
        print(f"prefixes.py: the prefix could not be made: {fault} (its logs: "
              f"{os.path.join(os.path.abspath(options.folder), 'logs')})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
