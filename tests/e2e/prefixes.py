"""A prefix made ready for the roads: the exes laid in C:\\e2e\\bin under the
names the driver run gives them, and the prefix set up on an X screen of
its own before any window manager starts (a prefix made under openbox once
hung in its set-up). The suite makes one fresh for its session; the run
command sets its own up once and lays the exes in again on every run."""

import os
import shutil

import x_server
from waits import Fault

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
