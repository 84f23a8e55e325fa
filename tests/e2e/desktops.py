"""How each Linux desktop the suite runs on starts and stops: the programs
it starts beside Wine, in the screen's folder, and the waits, each bounded,
until it is ready. What a desktop gives (its free areas, its clipboard, its
focus rule) is its setting's (settings.py); these are its mechanics."""

import glob
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import time

import x_server
from bounds import (COMPOSITOR_CALL_SECONDS, DISPLAYS_NAMED_SECONDS, FIRST_WINDOW_SECONDS,
                    PANEL_SECONDS,
                    PRIMARY_MONITOR_SECONDS, SEAT_SECONDS, SESSION_DISPLAYS_SECONDS,
                    SESSION_WINDOW_MANAGER_SECONDS, SHORT_PROGRAM_SECONDS, TOP_BAR_SECONDS,
                    WINDOW_MANAGER_SECONDS, X_CLIENT_SECONDS)
from waits import Fault, RanOut, run

# The Debian 13 root's Plasma starts this helper, which its shell needs.
ACTIVITY_MANAGER = "/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd"
FAKE_INPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kwin_fake_input.py")
WINDOWS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kwin_windows.py")
SEAT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wayland_seat.py")
KEYBOARD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sway_keyboard.py")


def xprop_root(screen, atom):
    return screen.run(["xprop", "-root", atom], X_CLIENT_SECONDS, "xprop", check=False).stdout


def wait_for_window_manager(screen, seconds, name):
    """Waits until a window manager, name, has taken the screen's X display
    (it names its check window on the root)."""
    screen.wait(seconds, lambda: "window id" in xprop_root(screen, "_NET_SUPPORTING_WM_CHECK"),
                lambda: f"{name} did not take display {screen.display} as its window manager")


def seat_fault(screen, needs):
    """Why the compositor's seats, read as a Wayland client reads them
    (wayland_seat.py), do not yet offer each of needs ("pointer",
    "keyboard"), or None once one seat offers them all."""
    said = screen.run([sys.executable, SEAT], COMPOSITOR_CALL_SECONDS, "wayland_seat.py",
                      check=False, stderr=subprocess.PIPE)
    if said.returncode != 0:
        return (f"wayland_seat.py could not read the seats (exit code {said.returncode}: "
                f"{' '.join(said.stderr.split()) or 'it said nothing'})")
    seats = [line.split("\t") for line in said.stdout.splitlines() if "\t" in line]
    if not seats:
        return "it offers no seat at all"
    missing = {name: [need for need in needs if need not in offered.split()]
               for name, offered in seats}
    if not all(missing.values()):
        return None
    return "; ".join(f"{name} offers {offered or 'nothing'}, no {' and no '.join(missing[name])}"
                     for name, offered in seats)


def wait_for_seat(screen, needs, made_by):
    """Waits until the compositor's seat offers each of needs, which
    made_by made: a Wayland client reads the seat's capabilities once, as
    it starts, and one that needs a keyboard (wl-copy taking the focus on
    GNOME) gives up where the seat offers none yet."""
    start = time.monotonic()
    screen.wait_for_no_fault(SEAT_SECONDS, lambda: seat_fault(screen, needs), lambda last: (
        f"the Wayland seat of {screen.env.get('WAYLAND_DISPLAY')} did not offer the "
        f"{' and the '.join(needs)} that {made_by} makes: {last}"))
    print(f"desktop: the Wayland seat offers the {' and the '.join(needs)} "
          f"({time.monotonic() - start:.1f} s after {made_by} made them)")


def session_displays(screen, *also):
    """Sets the displays (and the variables named in also) from the
    environment the compositor gave the session's first command, once that
    command has written it down (session.env in the screen's folder)."""
    env_file = os.path.join(screen.folder, "session.env")
    if not os.path.exists(env_file):
        return False
    with open(env_file) as file:
        session = dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", *also):
        screen.env[name] = session.get(name, "")
    return True


def package_version(package):
    """A Debian package's upstream version (4.18.1 of 4.18.1-1)."""
    version = run(["dpkg-query", "-W", "-f=${Version}", package], SHORT_PROGRAM_SECONDS, "dpkg-query",
                  check=False).stdout
    return re.sub(r"^[0-9]+:|-.*$", "", version)


def wayland_driver_words(hand):
    """What a desktop's heading says of Wine's own Wayland driver on it."""
    return (f", Wine's own Wayland driver (Wine {package_version('wine')}), new windows centred, "
            f"the player's hand {hand}")


class Openbox:
    """openbox as the window manager and a tint2 panel of the given
    thickness along the given edge (the bottom, or the left, where it
    stands upright), which reserves its thickness, with a task bar and a
    system tray, as players' panels have: a program that shows an icon there
    (xfce4-clipman) ends when no tray takes it within a minute. With
    clipboard_manager, Debian's xfce4-clipman, which takes the clipboard
    over when its owner goes; with wine_virtual_desktop, Wine's own virtual
    desktop of that size on it, as winecfg sets it."""

    # tint2's place for a panel along each edge.
    POSITIONS = {"bottom": "bottom center horizontal", "left": "center left vertical"}

    def __init__(self, panel, edge="bottom", clipboard_manager=False, wine_virtual_desktop=None):
        self.panel, self.edge = panel, edge
        self.clipboard_manager = clipboard_manager
        self.wine_virtual_desktop = wine_virtual_desktop

    def words(self):
        words = f"openbox, a {self.panel}-pixel tint2 panel at the {self.edge}"
        if self.clipboard_manager:
            words += ", the xfce4-clipman clipboard manager"
        if self.wine_virtual_desktop:
            words += f", Wine's virtual desktop of {self.wine_virtual_desktop} (winecfg's setting)"
        return words

    def start(self, screen):
        rc = os.path.join(screen.folder, "tint2rc")
        with open(rc, "w") as file:
            # panel_size is the panel's length along its edge, then its
            # thickness, whichever way it stands.
            file.write(f"panel_items = TS\npanel_size = 100% {self.panel}\n"
                       f"panel_position = {self.POSITIONS[self.edge]}\npanel_layer = top\n"
                       "strut_policy = follow_size\nautohide = 0\nwm_menu = 0\n")
        screen.start_program("openbox", ["openbox", "--sm-disable"])
        screen.start_program("tint2", ["tint2", "-c", rc])
        wait_for_window_manager(screen, WINDOW_MANAGER_SECONDS, "openbox")
        if self.clipboard_manager:
            start_clipboard_manager(screen)


class Xfce:
    """An Xfce session, started by its own session manager (xfce4-session)
    as a player's login starts it, with a session bus and
    XDG_CURRENT_DESKTOP=XFCE: xfwm4, Xfce's settings daemon (xfsettingsd,
    whose clipboard manager is Xfce's own) and xfce4-panel with the
    package's default layout, a panel along the top and a dock along the
    bottom that hides itself. The layout is put in place as the panel's
    first start would offer it, so that no dialog asks."""

    LAYOUT = "/etc/xdg/xfce4/panel/default.xml"

    def words(self):
        return f"Xfce {package_version('xfce4-session')} (xfce4-session, xfwm4, xfsettingsd, the default panel layout)"

    def start(self, screen):
        channels = os.path.join(screen.folder, ".config", "xfce4", "xfconf",
                                "xfce-perchannel-xml")
        os.makedirs(channels, exist_ok=True)
        shutil.copy(self.LAYOUT, os.path.join(channels, "xfce4-panel.xml"))
        screen.env["XDG_CURRENT_DESKTOP"] = "XFCE"
        screen.start_bus("session")
        screen.start_program("xfce4-session", ["xfce4-session"])
        wait_for_window_manager(screen, SESSION_WINDOW_MANAGER_SECONDS, "xfwm4")


class Cinnamon:
    """A Cinnamon session on the suite's X server, started by its own
    session manager (cinnamon-session) as Linux Mint's login starts it,
    with both buses and XDG_CURRENT_DESKTOP=X-Cinnamon: muffin, Cinnamon's
    shell with its default panel along the bottom, and Cinnamon's settings
    daemons, drawn with Mesa's software GL. The root holds xfce4-clipman,
    whose autostart entry names X-Cinnamon too; Mint ships no such thing,
    so the session's own autostart folder hides it, as a player's
    settings would."""

    HIDDEN = ("xfce4-clipman-plugin-autostart.desktop",)

    def words(self):
        return (f"Cinnamon {package_version('cinnamon')} (cinnamon-session, muffin "
                f"{package_version('muffin')}, the default panel), Mesa's software GL")

    def start(self, screen):
        autostart = os.path.join(screen.folder, ".config", "autostart")
        os.makedirs(autostart, exist_ok=True)
        for entry in self.HIDDEN:
            with open(os.path.join(autostart, entry), "w") as file:
                file.write("[Desktop Entry]\nType=Application\nHidden=true\n")
        screen.env.update(XDG_CURRENT_DESKTOP="X-Cinnamon", XDG_SESSION_TYPE="x11",
                          LIBGL_ALWAYS_SOFTWARE="1")
        screen.start_bus("system")
        screen.start_bus("session")
        screen.start_program("cinnamon-session", ["cinnamon-session", "--session", "cinnamon"])
        wait_for_window_manager(screen, SESSION_WINDOW_MANAGER_SECONDS, "muffin")


def start_clipboard_manager(screen):
    """xfce4-clipman, which takes the clipboard over when its owner goes; it
    keeps only what is copied after it starts, and its settings (xfconf) are
    reached over the session bus."""
    if "DBUS_SESSION_BUS_ADDRESS" not in screen.env:
        screen.start_bus("session")
    screen.start_program("xfce4-clipman", ["xfce4-clipman"])
    screen.wait(FIRST_WINDOW_SECONDS,
                lambda: screen.run(["xdotool", "search", "--classname", "xfce4-clipman"],
                                   X_CLIENT_SECONDS, "xdotool", check=False).returncode == 0,
                lambda: f"xfce4-clipman made no window on display {screen.display}")


class WaylandSession:
    """What a Wayland desktop's session needs around it: a runtime directory
    of its own (the screen's), and both buses, each its own."""

    @staticmethod
    def start(screen):
        screen.env["XDG_RUNTIME_DIR"] = screen.runtime_folder()
        screen.start_bus("system")
        screen.start_bus("session")


class Gnome:
    """GNOME Shell as a headless Wayland compositor with the given virtual
    monitors side by side from the left, the one numbered primary (from 0)
    the primary one, made so as GNOME's display settings make it. Wine
    reaches it through Xwayland, which GNOME starts. With dock, Debian's
    dash-to-dock extension, enabled for the session and set up as Ubuntu
    ships its dock: fixed (not hidden), the full height, at the left, with
    48-pixel icons. With wayland_driver, Wine runs on its own Wayland
    driver there, a client of GNOME's: new windows are centred (GNOME's
    setting for it), so that the player finds a box from its size, the top
    left corner is not hot (nor does it open the overview), and the
    player's pointer and keyboard are GNOME's own, through a remote-desktop
    session of mutter's, which reads the clipboard too
    (mutter_remote_desktop.py)."""

    DOCK = "dash-to-dock@micxgx.gmail.com"
    DOCK_SETTINGS = (("dock-fixed", "true"), ("extend-height", "true"),
                     ("dock-position", "'LEFT'"), ("dash-max-icon-size", "48"))
    # New windows centred; the top left corner not hot: the player's
    # pointer makes its way to a point from there (mutter_remote_desktop.py),
    # and a hot corner would open the overview, which takes the keyboard.
    PLAYERS_SETTINGS = (("org.gnome.mutter", "center-new-windows", "true"),
                        ("org.gnome.desktop.interface", "enable-hot-corners", "false"))

    def __init__(self, monitors, primary=0, dock=False, wayland_driver=False):
        self.monitors, self.primary, self.dock = monitors, primary, dock
        self.wayland_driver = wayland_driver

    def words(self):
        version = run(["gnome-shell", "--version"], SHORT_PROGRAM_SECONDS, "gnome-shell --version",
                      check=False).stdout.strip().replace("GNOME Shell ", "")
        words = f"GNOME Shell {version} on Wayland, headless"
        if len(self.monitors) > 1:
            words += f", monitors {' and '.join(self.monitors)} side by side"
            words += f", the {self.monitors[self.primary]} one primary"
        if self.dock:
            words += (f", Ubuntu's dock (dash-to-dock "
                      f"{package_version('gnome-shell-extension-dashtodock')}: fixed, the full "
                      f"height, at the left, 48-pixel icons)")
        if self.wayland_driver:
            words += wayland_driver_words("mutter's remote desktop")
        return words

    def start(self, screen):
        WaylandSession.start(screen)
        settings = []
        if self.dock:
            settings += [("org.gnome.shell", "enabled-extensions", f"['{self.DOCK}']")]
            settings += [("org.gnome.shell.extensions.dash-to-dock", key, value)
                         for key, value in self.DOCK_SETTINGS]
        if self.wayland_driver:
            settings += self.PLAYERS_SETTINGS
        self._set(screen, settings)
        command = ["gnome-shell", "--headless", "--wayland"]
        for monitor in self.monitors:
            command += ["--virtual-monitor", monitor]
        shell = screen.start_program("gnome-shell", command)

        def displays_named():
            log = shell.words()
            x = re.search(r"Using public X11 display (:[0-9]+)", log)
            wayland = re.search(r"Using Wayland display name '([^']+)'", log)
            return x and wayland and (x.group(1), wayland.group(1))

        display, wayland = screen.wait(DISPLAYS_NAMED_SECONDS, displays_named,
                                       lambda: "gnome-shell named no X display for Xwayland")
        auth = sorted(glob.glob(os.path.join(screen.env["XDG_RUNTIME_DIR"],
                                             ".mutter-Xwaylandauth.*")))
        screen.env.update(DISPLAY=display, WAYLAND_DISPLAY=wayland,
                          XAUTHORITY=auth[0] if auth else "/dev/null")
        # GNOME sets the free area once its top bar is up, which takes a
        # while; then its display configuration can be changed.
        screen.wait_for_free_area(TOP_BAR_SECONDS)
        if self.primary != 0:
            self._make_primary(screen)
            screen.wait_for_no_fault(PRIMARY_MONITOR_SECONDS, lambda: self._primary_fault(screen))
        if self.wayland_driver:
            # Imported here: only the Debian 13 root has GNOME, and with it
            # Python's GObject.
            from mutter_remote_desktop import MutterRemoteDesktop
            screen.compositor = MutterRemoteDesktop(screen.env["DBUS_SESSION_BUS_ADDRESS"])
            # mutter adds the session's pointer and keyboard to the seat a
            # moment after their first use.
            wait_for_seat(screen, MutterRemoteDesktop.DEVICES, "mutter's remote desktop")

    def _primary_fault(self, screen):
        """Why the X side does not yet show the primary monitor as GNOME
        makes it, or None: named primary, and the top bar's room taken from
        its work area alone. GNOME moves the bar a moment after it names
        the new primary, and a Wine that starts in between gives the bar's
        room to the old one."""
        listed = x_server.monitors(screen.env)
        if not re.search(rf"[0-9]+: \+\*Meta-{self.primary} ", listed):
            return f"the X side does not name Meta-{self.primary} the primary monitor ({listed})"
        areas, line = x_server.monitor_work_areas(screen.env)
        x = 0
        for number, monitor in enumerate(self.monitors):
            width, height = (int(n) for n in monitor.split("x"))
            area = next((area for area in areas if x <= area[0] < x + width), None)
            if area is None or (area == (x, 0, width, height)) == (number == self.primary):
                return (f"GNOME's work areas on the X side do not yet leave room for its top "
                        f"bar on Meta-{self.primary} alone ({line or 'none'})")
            x += width
        return None

    @staticmethod
    def _set(screen, settings):
        """GNOME's settings (the dock's extension enabled and set, new
        windows centred), in the session's own settings (dconf, over its
        bus), before GNOME starts and reads them."""
        env = dict(screen.env, HOME=screen.folder)
        for schema, key, value in settings:
            screen.run(["gsettings", "set", schema, key, value], SHORT_PROGRAM_SECONDS,
                       f"gsettings set {schema} {key}", env=env)

    def _make_primary(self, screen):
        """Through mutter's display configuration, for this session only, the
        monitors kept where they are."""
        call = ["gdbus", "call", "--session", "--dest", "org.gnome.Mutter.DisplayConfig",
                "--object-path", "/org/gnome/Mutter/DisplayConfig", "--method"]
        state = screen.run(call + ["org.gnome.Mutter.DisplayConfig.GetCurrentState"],
                           SHORT_PROGRAM_SECONDS, "mutter's GetCurrentState", check=False).stdout
        serial = re.match(r"\(uint32 ([0-9]+),", state)
        layout, x = [], 0
        for number, monitor in enumerate(self.monitors):
            primary = "true" if number == self.primary else "false"
            layout.append(f"({x}, 0, 1.0, uint32 0, {primary}, "
                          f"[('Meta-{number}', '{monitor}@60.000', @a{{sv}} {{}})])")
            x += int(monitor.split("x")[0])
        said = serial and screen.run(call + ["org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig",
                                             serial.group(1), "1", f"[{', '.join(layout)}]",
                                             "@a{sv} {}"], SHORT_PROGRAM_SECONDS,
                                     "mutter's ApplyMonitorsConfig", check=False)
        if not serial or said.returncode != 0:
            why = " ".join(said.stdout.split()) if serial else "no display configuration to change"
            raise Fault(f"GNOME did not make monitor Meta-{self.primary} the primary one: {why}")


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


class Sway:
    """sway, the tiling compositor on wlroots, headless, on one output of
    the given size, with Debian's own configuration (its bar along the top)
    and Xwayland, which sway starts for the first X client. Its seat has no
    keyboard of its own: the player's is a virtual one, added as the
    desktop starts (sway_keyboard.py), and its eyes sway's own tree of
    windows (SwayInput). With wayland_driver, Wine runs on its own Wayland
    driver there, a client of sway's."""

    CONFIG = "/etc/sway/config"
    OUTPUT = "HEADLESS-1"

    def __init__(self, size, wayland_driver=False):
        self.size, self.wayland_driver = size, wayland_driver

    def words(self):
        driver = (f"Wine's own Wayland driver (Wine {package_version('wine')})"
                  if self.wayland_driver else "Wine's X11 driver through Xwayland")
        return (f"sway {package_version('sway')} (wlroots {package_version('libwlroots-0.18')}), "
                f"headless, Debian's configuration, {driver}, the player's hand a virtual keyboard")

    def start(self, screen):
        WaylandSession.start(screen)
        folder = screen.folder
        config = os.path.join(folder, "sway.config")
        # sway starts each exec with the displays it made in its
        # environment, which the first writes down.
        with open(config, "w") as file:
            file.write(f"include {self.CONFIG}\n"
                       f"output {self.OUTPUT} resolution {self.size}\n"
                       f"exec env >{folder}/session.env.partial && "
                       f"mv {folder}/session.env.partial {folder}/session.env\n")
        screen.env.update(WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                          WLR_LIBINPUT_NO_DEVICES="1", XDG_CURRENT_DESKTOP="sway")
        screen.start_program("sway", ["sway", "--config", config])
        screen.wait(SESSION_DISPLAYS_SECONDS, lambda: session_displays(screen, "SWAYSOCK"),
                    lambda: "sway did not start its exec")
        screen.compositor = SwayInput(screen)
        wait_for_seat(screen, ("keyboard",), "the player's virtual keyboard")
        workspace = screen.wait(PANEL_SECONDS, lambda: screen.compositor.workspace_area(), lambda: (
            "sway's bar took no room off its workspace"))
        print(f"desktop: sway's workspace {workspace}")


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


class SwayInput:
    """The player's hand and eyes on sway: the virtual keyboard
    (sway_keyboard.py), a program of the screen's for its whole life,
    asked over its socket, and the windows sway's tree shows (swaymsg),
    each within its bound."""

    def __init__(self, screen):
        self.screen = screen
        folder = os.path.join(screen.runtime_folder(), "sway-keyboard")
        os.makedirs(folder, exist_ok=True)
        self.socket = os.path.join(folder, "socket")
        screen.start_program("sway-keyboard", [sys.executable, KEYBOARD, folder, self.socket])
        screen.wait(FIRST_WINDOW_SECONDS, lambda: os.path.exists(self.socket),
                    lambda: "the player's virtual keyboard did not come onto sway's seat ("
                            + screen.log_of("sway-keyboard")[-300:] + ")")

    def press_return(self):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as talk:
            talk.settimeout(COMPOSITOR_CALL_SECONDS)
            try:
                talk.connect(self.socket)
                talk.sendall(b"press-return\n")
                said = talk.makefile().readline().strip()
            except OSError as error:
                raise Fault(f"the player's virtual keyboard did not press Return: {error}") from None
        if said != "ok":
            raise Fault(f"the player's virtual keyboard did not press Return: {said}")

    def tree(self):
        said = self.screen.run(["swaymsg", "-t", "get_tree"], COMPOSITOR_CALL_SECONDS,
                               "swaymsg -t get_tree")
        return json.loads(said.stdout)

    def windows(self):
        """The windows sway shows: each its application's id (a Wayland
        program's app_id, an X program's class), its X window where it is
        an X program's, title, size and place with its title bar, whether
        it floats or is tiled, and whether it has the keyboard focus."""
        shown = []

        def walk(node, floating):
            if node.get("pid") and node.get("type") in ("con", "floating_con"):
                # Its place on the screen with its title bar, which sway
                # draws above the window's own rect.
                title = node.get("deco_rect", {}).get("height", 0)
                rect = dict(node["rect"], y=node["rect"]["y"] - title,
                            height=node["rect"]["height"] + title)
                app = node.get("app_id") or (node.get("window_properties") or {}).get("class", "")
                shown.append({"app": app, "title": node.get("name") or "",
                              "x_window": node.get("window"),
                              "size": f"{rect['width']}x{rect['height']}",
                              "at": f"{rect['x']},{rect['y']}",
                              "shown": "floating" if floating else "tiled",
                              "focused": node.get("focused", False)})
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(self.tree(), False)
        return shown

    def workspace_area(self):
        """The focused workspace's area, "<width>x<height> at <x>,<y>", once
        sway's bar has taken its room off it; else None."""
        said = self.screen.run(["swaymsg", "-t", "get_workspaces"], COMPOSITOR_CALL_SECONDS,
                               "swaymsg -t get_workspaces")
        for workspace in json.loads(said.stdout):
            rect = workspace["rect"]
            area = f"{rect['width']}x{rect['height']} at {rect['x']},{rect['y']}"
            if workspace.get("focused") and area != f"{self.screen.setting.x_size} at 0,0":
                return area
        return None

    def stop(self):
        pass
