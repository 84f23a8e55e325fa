"""An Xfce session."""

import os
import shutil

from bounds import SESSION_WINDOW_MANAGER_SECONDS
from desktops.words import package_version
from desktops.x_side import wait_for_window_manager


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
