"""KDE Plasma on KWin's Wayland, and the player's hand and eyes there."""

import os
import re
import subprocess
import sys

from bounds import (COMPOSITOR_CALL_SECONDS, PANEL_SECONDS, SESSION_DISPLAYS_SECONDS,
                    SHORT_PROGRAM_SECONDS, WINDOW_MANAGER_SECONDS)
from desktops.wayland import WaylandSession, session_displays, wait_for_seat
from desktops.words import package_version, wayland_driver_words
from desktops.x_side import wait_for_window_manager
from waits import RanOut

# The Debian 13 root's Plasma starts this helper, which its shell needs.
ACTIVITY_MANAGER = "/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd"
E2E = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAKE_INPUT = os.path.join(E2E, "kwin_fake_input.py")
WINDOWS = os.path.join(E2E, "kwin_windows.py")


class Plasma:
    """KWin as a Wayland compositor on a virtual screen of the given size
    with Xwayland, and Plasma's shell (with the activity manager it needs)
    started inside it, with its default panel. With wayland_driver, Wine
    runs on its own Wayland driver there, a client of KWin's: new windows
    are centred (KWin's placement, as its settings name it), so that the
    player finds a box from its size, and the player's pointer and keyboard
    are KWin's own, through its fake input, and its eyes KWin's window
    management (KWinInput), which KWin offers with its permission checks
    off."""

    # The file that lets the session's command go on to start the shell.
    X_SIDE_MANAGED = "x-side-managed"

    def __init__(self, size, wayland_driver=False):
        self.size, self.wayland_driver = size, wayland_driver

    def words(self):
        words = f"KDE Plasma {package_version('plasma-workspace')} on Wayland, KWin's {self.size} virtual screen"
        if self.wayland_driver:
            words += wayland_driver_words("KWin's fake input")
        return words

    def start(self, screen):
        WaylandSession.start(screen)
        folder = screen.folder
        if self.wayland_driver:
            os.makedirs(os.path.join(folder, ".config"), exist_ok=True)
            with open(os.path.join(folder, ".config", "kwinrc"), "w") as file:
                file.write("[Windows]\nPlacement=Centered\n")
            screen.env["KWIN_WAYLAND_NO_PERMISSION_CHECKS"] = "1"
        width, height = self.size.split("x")
        # KWin starts the session's command with the displays it made in
        # its environment, which the command writes down first; it starts
        # the shell once the X side is managed (see below).
        session = (f"env >{folder}/session.env.partial && "
                   f"mv {folder}/session.env.partial {folder}/session.env; "
                   f"while [ ! -e {folder}/{self.X_SIDE_MANAGED} ]; do sleep 0.1; done; "
                   f"{ACTIVITY_MANAGER} >{folder}/kactivitymanagerd.log 2>&1 & "
                   f"echo $$ >{folder}/plasmashell.pid; "
                   f"exec plasmashell >{folder}/plasmashell.log 2>&1")
        screen.start_program("kwin_wayland", ["kwin_wayland", "--virtual", "--xwayland",
                                              "--width", width, "--height", height,
                                              f"sh -c '{session}'"])
        screen.wait(SESSION_DISPLAYS_SECONDS, lambda: session_displays(screen),
                    lambda: "KWin did not start the session's command")
        # KWin writes the free area on the X side only when the area changes
        # while it manages that side, and starts Xwayland only once an X
        # client comes: a panel that reserved its height before then left
        # the X side without a free area, one after it gave it one. The X
        # side is managed before the shell starts, so that the panel's
        # height is always there, as on Wine's side.
        wait_for_window_manager(screen, WINDOW_MANAGER_SECONDS, "KWin")
        open(os.path.join(folder, self.X_SIDE_MANAGED), "w").close()
        panels = screen.wait(PANEL_SECONDS, lambda: self._panels(screen), lambda: (
            "Plasma's shell showed no panel (" + screen.log_of("plasmashell")[-300:] + ")"))
        print(f"desktop: Plasma's panels (location, height): {panels}")
        if self.wayland_driver:
            screen.compositor = KWinInput(screen)
            wait_for_seat(screen, KWinInput.DEVICES, "KWin")

    @staticmethod
    def _panels(screen):
        """Plasma's panels as its scripting interface gives them ("<location>
        <height>" each), once the shell is up."""
        # The session's command started the shell: from now on it is
        # watched as the others are.
        pid_file = os.path.join(screen.folder, "plasmashell.pid")
        if os.path.exists(pid_file) and os.path.getsize(pid_file) > 0:
            with open(pid_file) as file:
                screen.watch_pid("plasmashell", int(file.read()))
        script = ('var p = panels(), out = []; for (var i = 0; i < p.length; i++) '
                  'out.push(p[i].location + " " + p[i].height); print(out.join(";"));')
        # Asked until it answers with its panels, within the panel's time: a
        # shell still starting may keep one gdbus waiting past its own bound,
        # which is not yet an answer.
        try:
            said = screen.run(["gdbus", "call", "--session", "--dest", "org.kde.plasmashell",
                               "--object-path", "/PlasmaShell", "--method",
                               "org.kde.PlasmaShell.evaluateScript", script],
                              SHORT_PROGRAM_SECONDS, "gdbus", check=False,
                              stderr=subprocess.DEVNULL)
        except RanOut:
            return None
        found = re.match(r"^\('(.*)',\)$", said.stdout.strip())
        return found.group(1) if found and found.group(1) else None


class KWinInput:
    """The player's hand and eyes on Plasma: KWin's fake input
    (kwin_fake_input.py) and the windows its window management shows
    (kwin_windows.py), a run of either a request, each within its bound.
    KWin's seat offers a keyboard from its start, which Wine's windows take
    Return from; a fake pointer is on the seat only while a request's
    program holds it, and its click is KWin's own to act on (the box's
    focus, which the player waits for)."""

    DEVICES = ("keyboard",)

    def __init__(self, screen):
        self.screen = screen
        self.folder = os.path.join(screen.runtime_folder(), "kwin-protocols")
        os.makedirs(self.folder, exist_ok=True)

    def _request(self, program, *request):
        return self.screen.run([sys.executable, program, self.folder, *request],
                               COMPOSITOR_CALL_SECONDS,
                               f"KWin's {os.path.basename(program)}").stdout

    def click(self, x, y):
        self._request(FAKE_INPUT, "click", str(x), str(y))

    def press_return(self):
        self._request(FAKE_INPUT, "press-return")

    def windows(self):
        """The windows KWin shows: each its application's id, title, size
        and whether it has the keyboard focus."""
        shown = []
        for line in self._request(WINDOWS).splitlines():
            app, geometry, active, title = line.split("\t", 3)
            shown.append({"app": app, "title": title, "size": geometry.split(" ")[0],
                          "focused": active == "1"})
        return shown

    def stop(self):
        pass
