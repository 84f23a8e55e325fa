"""How each Linux desktop the suite runs on starts and stops: the programs
it starts beside Wine, in the screen's folder, and the waits, each bounded,
until it is ready, a file each desktop, with its player's hand and eyes
where X's are not enough. What a desktop gives (its free areas, its
clipboard, its focus rule) is its setting's (settings.py); these are its
mechanics. What several desktops share: the X side's window manager wait
(x_side.py), a Wayland session's folder, buses, displays and seat
(wayland.py), and the words of a desktop's heading (words.py)."""

from desktops.cinnamon import Cinnamon
from desktops.gnome import Gnome
from desktops.openbox import Openbox
from desktops.plasma import Plasma
from desktops.sway import Sway
from desktops.xfce import Xfce

__all__ = ["Cinnamon", "Gnome", "Openbox", "Plasma", "Sway", "Xfce"]
