"""Every time the tests may take, from a wait inside a road to the whole
test command, in one place: each bound is a number here, or worked out
here from what it holds, and the code that waits takes it from here (the
driver and the stand-in debugger through the header the build writes,
wine-env.sh's functions as their arguments, the scripts through
scripts/bounds.sh, which reads the plain numbers here, CMake through the
harness's table, harness.py). Each wait ends within the wait around it,
so a hang is named by the innermost bound, not by the runner;
test_bounds.py holds to it every pair that is still a choice.

The outer ones are fixed numbers, never worked out from what they hold:
each test's time-out in the test command's CTest project (tests/all), the
whole command's own limit, CI's run. Where what they hold does not fit,
the inner bounds give way.

  python3 bounds.py --header <file>   the driver's bounds as C++
"""

import sys

# The outer bounds, fixed: CI's whole run of the test command; the
# command's own limit on its CTest run (ctest --stop-time), which its first
# installs and CTest's configure come before; each test's time-out there:
# the host's packages, the Debian 13 root, a preset's build, the unit tests
# of one build, the release check (its own cases, tests/release, within
# it), each run of the run command in one of its tests, the suite's pure
# tests, the Debian 13 root entered from other folders, a prefix made for a
# Wine and build, and removed, and one setting of the end-to-end suite on
# one Wine and build.
CI_SECONDS = 5400
TEST_COMMAND_SECONDS = 4200
HOST_PACKAGES_TEST_SECONDS = 1000
ROOT_TEST_SECONDS = 3400
BUILD_TEST_SECONDS = 900
UNIT_TEST_SECONDS = 600
RELEASE_TEST_SECONDS = 2000
RUN_COMMAND_RUN_TEST_SECONDS = 1300
PURE_TEST_SECONDS = 120
ROOT_FOLDERS_TEST_SECONDS = 600
PREFIX_TEST_SECONDS = 600
PREFIX_REMOVAL_TEST_SECONDS = 300
CTEST_END_TO_END_SECONDS = 1800
# CTest's configure of the test command's project, and bash around it; a
# preset's configure.
CONFIGURE_SECONDS = 60

# A preset's build (cmake --build), within its test or build-windows.sh.
BUILD_SECONDS = 600
# The run command's test's wait past a run of the command's own bound.
RUN_COMMAND_PAST_ITS_OWN_SECONDS = 30

# The release check's ctest cases' time-outs: the check, the zip, each
# quick refusal, each refusal of the release command. CMakeLists.txt adds
# them up at configure time and refuses a sum past the release check's
# time-out, since at worst its cases run one after another.
RELEASE_CHECK_SECONDS = 300
RELEASE_ZIP_SECONDS = 300
RELEASE_REFUSAL_SECONDS = 30
RELEASE_COMMAND_REFUSAL_SECONDS = 180

# The apt-get and debootstrap calls inside the installs (install-deps.sh,
# debian13-root.sh, which read them through scripts/bounds.sh: they run
# before Python may be there).
APT_UPDATE_SECONDS = 300
APT_INSTALL_SECONDS = 600
DEBOOTSTRAP_SECONDS = 300
ROOT_INSTALL_SECONDS = 900

# The driver's own waits on a road, each ending within the road's own time
# (ROAD_SECONDS), which every wait of the driver's on the road ends within
# too (written into the driver as a header).
ROAD_SECONDS = 45
BOX_SECONDS = 20  # a box to come up, or to close once answered
EXIT_SECONDS = 20  # the launcher to end once its last box is gone
ANSWER_SECONDS = 30  # the player at the desktop to answer one request
NOTE_SECONDS = 20  # a stand-in to finish the note it writes
CLIPBOARD_OPEN_SECONDS = 3  # the clipboard to open, which another may hold a moment
LAUNCHER_GONE_SECONDS = 5  # the launcher's process to be gone once it ended or was ended
# The stand-in debugger's wait for the next event of the process it took.
DEBUG_EVENT_SECONDS = 20
# What the driver may take around a road beyond its own clock: laying out
# its folder, reading the relay trace and holding the calls to their rules,
# writing its record.
AROUND_A_ROAD_SECONDS = 15
# From the driver's start to its readings record: Wine starting it, its
# readings of the screen.
SCREEN_RECORD_SECONDS = 60
# From its last record to its end.
DRIVER_END_SECONDS = 30

# A program the suite started, to end: on SIGTERM, then after SIGKILL.
PROGRAM_STOP_SECONDS = 10
PROGRAM_KILLED_SECONDS = 5

# A short X client (xprop, xdotool, xclip, wl-paste), and any other short
# program the suite runs to its end (xauth, gsettings, gdbus, dpkg-query).
X_CLIENT_SECONDS = 5
SHORT_PROGRAM_SECONDS = 10
# One call to the compositor's own input or clipboard: a method of mutter's
# remote desktop over D-Bus, a run of KWin's fake input.
COMPOSITOR_CALL_SECONDS = 5
# The player at the desktop: each request carried out within its own time,
# the box's frame by the window manager and then its focus waited for
# within FOCUS_SECONDS; and its stop.
PLAYER_REQUEST_SECONDS = 20
FOCUS_SECONDS = 5
PLAYER_STOP_SECONDS = 10

# Wine, through wine-env.sh's functions, which take these as arguments:
# the prefix's wineboot and each regedit; Wine to end by itself once its
# last program has gone; wineserver -k, and its -w after it, each.
WINEBOOT_SECONDS = 180
REGEDIT_SECONDS = 60
WINE_END_SECONDS = 30
# Wine's first end, after wineboot has made the prefix: its services take
# longer to go (under another code page, longer than WINE_END_SECONDS).
PREFIX_END_SECONDS = 60
WINESERVER_SECONDS = 10
# bash and wine-env.sh's own steps around their bounded calls.
SHELL_SECONDS = 10

# The waits around wine-env.sh's functions (wine.py): the prefix's set-up,
# a registry change (which ends Wine after it), Wine ended now, and Wine
# waited for to end by itself.
PREFIX_SET_UP_SECONDS = 330
REGISTRY_SECONDS = 120
WINE_ENDED_NOW_SECONDS = 60
WINE_WAIT_END_SECONDS = 60

# A screen: the suite's own X server to start (it says its display within
# this), and to end; a desktop's start, every wait of it within this; the
# free area, once the desktop is up.
X_START_SECONDS = 10
DESKTOP_START_SECONDS = 90
FREE_AREA_SECONDS = 10
# The steps of a desktop's start (desktops/, screens.py), each within
# what is left of its time: a window manager taking the display (openbox;
# xfwm4, which xfce4-session starts after itself), a program's first window
# (xfce4-clipman), a bus's address, GNOME Shell naming its displays and its
# top bar's free area, a monitor made the primary one, KWin's session
# command writing down its displays, Plasma's shell showing its panel, the
# Wayland seat offering what a player has (a pointer, a keyboard).
WINDOW_MANAGER_SECONDS = 10
SESSION_WINDOW_MANAGER_SECONDS = 30
FIRST_WINDOW_SECONDS = 10
BUS_ADDRESS_SECONDS = 10
DISPLAYS_NAMED_SECONDS = 30
TOP_BAR_SECONDS = 30
PRIMARY_MONITOR_SECONDS = 10
SESSION_DISPLAYS_SECONDS = 10
PANEL_SECONDS = 60
SEAT_SECONDS = 10
# Wine's own word on its version.
WINE_VERSION_SECONDS = 30
# One of the players' guide's commands a road runs (wine reg add, which
# starts Wine in the prefix; wineserver -k, which waits for it to end).
WINE_COMMAND_SECONDS = 30

# Judging a road's records once its driver run has ended: printing them,
# keeping what it saw.
JUDGING_SECONDS = 10

# The run command's own bound keeps this past what it holds (bash and
# Python starting, the folders it writes).
RUN_COMMAND_SLACK_SECONDS = 30

# Each test's limit on its own call (pytest-timeout): past everything in it.
DESKTOP_ROAD_TEST_SECONDS = 400
BARE_ROAD_TEST_SECONDS = 15


def driver_record_seconds(number):
    """The bound on the driver's number-th record: its screen's, then a
    road's."""
    return SCREEN_RECORD_SECONDS if number == 0 else ROAD_SECONDS + AROUND_A_ROAD_SECONDS


def program_stop_seconds():
    return PROGRAM_STOP_SECONDS + PROGRAM_KILLED_SECONDS


def driver_run_seconds(roads):
    """The longest one driver run over that many roads may take, its stop
    included."""
    return (sum(driver_record_seconds(number) for number in range(roads + 1))
            + DRIVER_END_SECONDS + program_stop_seconds())


def wine_wait_end_seconds(seconds):
    """wine_wait_end <seconds> at worst: the wait, then Wine ended by force
    and waited for."""
    return seconds + 2 * WINESERVER_SECONDS


def wine_end_seconds():
    """wine_end at worst: wineserver -k, then Wine waited for."""
    return WINESERVER_SECONDS + wine_wait_end_seconds(2 * WINESERVER_SECONDS)


def wine_registry_seconds():
    """wine_registry at worst: regedit, then Wine ended."""
    return REGEDIT_SECONDS + wine_end_seconds()


def prefix_set_up_seconds():
    """wine_prefix_setup at worst: wineboot, regedit, Wine's end."""
    return WINEBOOT_SECONDS + REGEDIT_SECONDS + wine_wait_end_seconds(PREFIX_END_SECONDS)


def x_server_start_seconds():
    """The suite's X server: its cookie written twice, its display said."""
    return 2 * SHORT_PROGRAM_SECONDS + X_START_SECONDS


def x_server_stop_seconds():
    return program_stop_seconds()


def prefix_seconds():
    """The session's prefix: made on an X screen of its own, Wine ended.
    (A worker's copy of it is local file work, mostly links, and waits on
    nothing.)"""
    return (x_server_start_seconds() + PREFIX_SET_UP_SECONDS + WINE_ENDED_NOW_SECONDS
            + x_server_stop_seconds())


def player_request_seconds():
    """The player's longest request: its own time, and the X client or the
    call to the compositor that was running as it ran out."""
    return PLAYER_REQUEST_SECONDS + max(X_CLIENT_SECONDS, COMPOSITOR_CALL_SECONDS)


def desktop_road_seconds(clipboard_sides, guide_commands=0):
    """A desktop road's test at worst: the free area read before, the
    players' guide's commands where the setting runs them, the player's
    start, the driver on the one road, the player's stop, Wine's end, the
    stop of what kept Wine's clipboard awake, the free area after and the
    clipboards read once Wine has ended, the judging."""
    return (3 * X_CLIENT_SECONDS + guide_commands * WINE_COMMAND_SECONDS
            + driver_run_seconds(1) + PLAYER_STOP_SECONDS
            + WINE_WAIT_END_SECONDS + PROGRAM_STOP_SECONDS + PROGRAM_KILLED_SECONDS
            + clipboard_sides * X_CLIENT_SECONDS + JUDGING_SECONDS)


def screen_start_seconds(setting):
    """A setting's screen: its X server (a desktop on Wayland brings its
    own), the prefix set for it, its desktop and Wine's virtual desktop, its
    free area, its monitors read."""
    seconds = REGISTRY_SECONDS
    if setting.x_server == "Xvfb":
        seconds += x_server_start_seconds()
    if setting.desktop is not None:
        seconds += DESKTOP_START_SECONDS + FREE_AREA_SECONDS + X_CLIENT_SECONDS
        if getattr(setting.desktop, "wine_virtual_desktop", None):
            seconds += REGISTRY_SECONDS
    return seconds


def screen_stop_seconds():
    """The programs the screen started, ended together; Wine; its X server."""
    return program_stop_seconds() + WINE_ENDED_NOW_SECONDS + x_server_stop_seconds()


def setting_seconds(setting, roads):
    """One setting at worst, on one worker: its screen's start, its roads,
    its stop. A bare screen's one driver run takes its roads, then each
    road's test judges its record; each desktop road has a run of its
    own."""
    if setting.desktop is None:
        roads_seconds = driver_run_seconds(roads) + roads * BARE_ROAD_TEST_SECONDS
    else:
        roads_seconds = roads * DESKTOP_ROAD_TEST_SECONDS
    return screen_start_seconds(setting) + roads_seconds + screen_stop_seconds()


def run_command_seconds(setting, roads, boxes):
    """The run command on its virtual screen at worst: Wine's environment
    read, the prefix set up on a screen of its own, the setting's screen
    started, one driver run over the roads, the screen's stop, each road
    judged and each box's picture made a PNG (a short program each); then
    the slack its own bound keeps past all that, so that whatever hangs
    inside is named by the bound around it."""
    return (SHORT_PROGRAM_SECONDS + prefix_seconds() + screen_start_seconds(setting)
            + driver_run_seconds(roads) + screen_stop_seconds() + roads * JUDGING_SECONDS
            + boxes * SHORT_PROGRAM_SECONDS + RUN_COMMAND_SLACK_SECONDS)


def root_seconds():
    """debian13-root.sh ensure at worst: debootstrap and the installs inside,
    twice."""
    return 2 * (DEBOOTSTRAP_SECONDS + ROOT_INSTALL_SECONDS)


def install_seconds():
    """install-deps.sh at worst: one apt-get update and one install."""
    return APT_UPDATE_SECONDS + APT_INSTALL_SECONDS


# The bounds the driver and the stand-in debugger wait with, by their names
# there.
CPP_BOUNDS = (("kRoadMs", "ROAD_SECONDS"), ("kBoxMs", "BOX_SECONDS"), ("kExitMs", "EXIT_SECONDS"),
              ("kAnswerMs", "ANSWER_SECONDS"), ("kFocusMs", "FOCUS_SECONDS"),
              ("kNoteMs", "NOTE_SECONDS"),
              ("kClipboardOpenMs", "CLIPBOARD_OPEN_SECONDS"),
              ("kLauncherGoneMs", "LAUNCHER_GONE_SECONDS"), ("kDebugEventMs", "DEBUG_EVENT_SECONDS"))


def cpp_header():
    """The driver's bounds, as its build includes them."""
    lines = ["// Written by tests/e2e/bounds.py at build time: the driver's bounds.",
             "#pragma once", "", "#include <windows.h>", ""]
    for cpp_name, name in CPP_BOUNDS:
        lines.append(f"constexpr DWORD {cpp_name} = {globals()[name] * 1000};")
    return "\n".join(lines) + "\n"


def write_header(path):
    """Writes the header, replacing the file only when it changes."""
    text = cpp_header()
    try:
        with open(path) as file:
            if file.read() == text:
                return
    except OSError:
        pass
    with open(path, "w") as file:
        file.write(text)


def plain_bounds():
    """Every bound that is a plain number of seconds, by name."""
    return {name: value for name, value in globals().items()
            if name.endswith("_SECONDS") and type(value) is int}


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--header":
        write_header(arguments[1])
    else:
        sys.exit("usage: bounds.py --header <file>")


if __name__ == "__main__":
    main(sys.argv[1:])
