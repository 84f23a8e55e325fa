"""A Cinnamon session, as Linux Mint starts it."""

import os

from bounds import SESSION_WINDOW_MANAGER_SECONDS
from desktops.words import package_version
from desktops.x_side import wait_for_window_manager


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
