"""openbox and a tint2 panel, with xfce4-clipman or Wine's virtual desktop
where a setting asks for them."""

import os

from bounds import FIRST_WINDOW_SECONDS, WINDOW_MANAGER_SECONDS, X_CLIENT_SECONDS
from desktops.x_side import wait_for_window_manager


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
