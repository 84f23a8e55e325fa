"""GNOME Shell, headless on Wayland."""

import glob
import os
import re

import x_server
from bounds import (DISPLAYS_NAMED_SECONDS, PRIMARY_MONITOR_SECONDS, SHORT_PROGRAM_SECONDS,
                    TOP_BAR_SECONDS)
from desktops.wayland import WaylandSession, wait_for_seat
from desktops.words import package_version, wayland_driver_words
from waits import Fault, run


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
