"""The settings the roads run in: each written once, here, with everything
it is. A new desktop is one more entry of SETTINGS (and its packages).

  name           the setting's name in test ids and for --setting; its
                 cases, each a road on it, are named by it in CamelCase and
                 the road (GnomeAbsent), for --road
  roads          the roads of roads.txt it runs
  x_size         the size of its X server's screen; x_server: "Xvfb", the
                 suite's own, or "Xwayland", the desktop's own
  words          on a bare X server, what its heading says of it ("a bare
                 X server, scaled"); a desktop says its own (desktops/)
  wine_size      the screen Wine gives a program (the primary monitor's,
                 Wine's virtual desktop's), where it is not x_size
  dpi            the prefix's dpi (96: unscaled)
  wines          the Wines that have it, where not every Wine of the harness
                 (harness.WINES), and why not the others
  desktop        how it starts and stops (desktops/); None on a bare X
                 server, where Wine's windows are unmanaged and the driver
                 answers each box itself; on a desktop the window manager
                 manages Wine's windows and the player at the desktop
                 (linux_player.py) answers them with Return. Where Wine runs
                 on its own Wayland driver there (the desktop's
                 wayland_driver), Wine is given no X display, and its
                 windows are the compositor's to place and to focus
  x_free_area    the free area the X side gives (_NET_WORKAREA), or "none"
  work_area      the work area Wine gives a program (without DPI awareness)
  clipboard      its table of what a Linux program reads on each side it
                 reads (Side: the X side's CLIPBOARD selection, the Wayland
                 side's clipboard) at each point of a road: before the run
                 (the driver's own copy), while the notice is up, after
                 the launcher has ended, and after Wine has ended. Each is
                 the text a Windows program copied ("wine"), a Linux
                 program's own copy, made on the Wayland side before each
                 road ("linux"), or "nothing"
  wayland_copy_before  whether a Linux program's own copy is made on the
                 Wayland side before each road (and read back there first,
                 so that a "nothing" read after it means nothing): where a
                 side's table holds "linux", and where the guide's
                 commands clear it
  boxes_shown    what the compositor shows a box as, where its eyes tell:
                 "floating", or "tiled", stretched over the whole free area
                 of the compositor's; "" where no eyes of the compositor's
                 are asked
  compositor_free_area  the free area the compositor gives its windows
                 where the X side names none (sway's workspace, less its
                 bar), as the compositor's eyes read it: held to it with
                 the X side's, as the desktop starts, before each road and
                 after Wine; a tiled box covers it whole
  desktop_takes_the_clipboard  where the desktop takes the X side's
                 clipboard from Wine once a box of Wine's has the focus
                 (sway, with a Linux program's copy on its Wayland side):
                 how, in words, for the driver, which then holds Wine's own
                 clipboard after the launcher to the empty text the desktop
                 serves once no box has the focus, not to what the road
                 left there
  guide_commands  a block of the players' guide's commands (guide_commands.py,
                 the block of that name) run as the guide gives them before
                 each road, its last command being the launcher's start,
                 which the driver makes
  prefix_set_for  the graphics driver the prefix is set to as the screen
                 starts, where it is not the one Wine runs on: the guide's
                 commands switch it (from Wine's own Wayland driver, as the
                 player's was)
"""

from dataclasses import dataclass

from desktops import Cinnamon, Gnome, Openbox, Plasma, Sway, Xfce


class Focus:
    # The box must be the active window first.
    ACTIVE = "active"
    # The desktop names no active window (headless GNOME): the key goes to
    # the box under the pointer, which rests on it.
    POINTER = "pointer"
    # Inside Wine's virtual desktop, whose one window must be the active one.
    WINE_DESKTOP = "wine-desktop"
    # Through the compositor's own input (Wine's own Wayland driver: no X
    # window to press a key on): the box's caption clicked, where the
    # desktop puts it, then Return, with the compositor's pointer and
    # keyboard.
    COMPOSITOR = "compositor"
    # The compositor gives a new window the keyboard focus itself and takes
    # input only from its own seat (sway): once its eyes show the box
    # focused, Return through the compositor's keyboard, on either of
    # Wine's drivers.
    COMPOSITOR_FOCUSES = "compositor-focuses"


ONLY_WINE_10_SCALES = "Wine 8 gives a program without DPI awareness real pixels at any dpi"
WAYLAND_IN_THE_ROOT = ("the Wayland desktops are the Debian 13 root's, beside its Wine 10 "
                       "(--wine 10)")


@dataclass(frozen=True)
class Side:
    """One row of a setting's clipboard table: what a Linux program reads
    on that side ("X" or "Wayland") at each point of a road: before the run
    (the driver's own copy, a Windows program's as the launcher's is),
    while the notice is up, after the launcher has ended, after Wine has
    ended."""
    name: str
    before_the_run: str
    notice: str
    after_launcher: str
    after_wine: str

    def holds(self, point):
        return getattr(self, point)


def kept(side):
    """The Windows program's copy reaches the side and stays once Wine ends."""
    return Side(side, "wine", "wine", "wine", "wine")


def gone(side):
    """The Windows program's copy reaches the side while Wine runs."""
    return Side(side, "wine", "wine", "wine", "nothing")


def only(side, what):
    """The side holds the same throughout: a Linux program's copy, or nothing."""
    return Side(side, what, what, what, what)


def put_back(side):
    """A Windows program's copy reaches the side until a box of Wine's has
    the focus; then the desktop puts a Linux program's copy back over it,
    while that box has the focus, and leaves nothing there once it is
    gone."""
    return Side(side, "wine", "linux", "nothing", "nothing")


@dataclass(frozen=True)
class Setting:
    name: str
    roads: tuple
    x_size: str
    words: str = ""
    wine_size: str = ""
    x_server: str = "Xvfb"
    dpi: int = 96
    wines: tuple = ()
    why_not_on_other_wines: str = ""
    desktop: object = None
    x_free_area: str = ""
    work_area: str = ""
    clipboard: tuple = (gone("X"),)
    wayland_copy_before: bool = False
    boxes_shown: str = ""
    compositor_free_area: str = ""
    desktop_takes_the_clipboard: str = ""
    focus: str = Focus.ACTIVE
    guide_commands: str = ""
    prefix_set_for: str = ""

    @property
    def wine_graphics(self):
        """Wine's graphics driver on it: "wayland", its own Wayland driver,
        or "x11", through the X display."""
        return "wayland" if getattr(self.desktop, "wayland_driver", False) else "x11"

    @property
    def clipboards(self):
        """The sides a Linux program reads the clipboard on, in order."""
        return tuple(side.name for side in self.clipboard)

    def clipboard_holds(self, side, point):
        """What a Linux program must read on that side at a point of a road
        (a field of Side: "before_the_run", "notice", ...): "wine", "linux"
        or "nothing"."""
        return next(row for row in self.clipboard if row.name == side).holds(point)

    def runs_on(self, wine):
        return not self.wines or wine in self.wines

    def size_for_wine(self):
        return self.wine_size or self.x_size

    def monitors(self):
        """How many monitors Wine gives a program: the desktop's virtual
        monitors, or the one screen."""
        return len(getattr(self.desktop, "monitors", ())) or 1

    def prefix_graphics(self):
        """The graphics driver the prefix is set to as the screen starts."""
        return self.prefix_set_for or self.wine_graphics

    def heading(self):
        what = self.desktop.words() if self.desktop else self.words or "a bare X server"
        if self.prefix_set_for:
            what += f", the prefix set for Wine's own {self.prefix_set_for.capitalize()} driver"
        if self.guide_commands:
            what += f", the players' guide's commands ({self.guide_commands}) before each road"
        return f"{self.name}: {self.x_size} at {self.dpi} dpi, {what}"

    def case_name(self, road):
        """The road on this setting, as a case: the setting's name in
        CamelCase, then the road's (two-monitors, Absent:
        TwoMonitorsAbsent)."""
        return "".join(part[:1].upper() + part[1:] for part in self.name.split("-")) + road


BARE_ROADS = ("Absent", "PresentAndYes", "PresentAndNo", "DirectoryNamedRa3Exe",
              "StartedFromElsewhere", "TrailByte5CInOwnName", "ClipboardHeldElsewhere",
              "GameNotAProgram", "LongChineseFolder", "ReportNamesTheFileAsOnDisk",
              "DebuggerTakesOver", "DebuggerDeclines")
DESKTOP_ROADS = ("Absent", "PresentAndYes")

SETTINGS = (
    # A bare X server has no panel: Wine's work area is the whole screen,
    # scaled as the dpi says.
    Setting("bare", BARE_ROADS, "1024x768", work_area="1024x768 at 0,0"),
    Setting("bare-800x600", ("Absent", "PresentAndYes", "ClipboardHeldElsewhere"), "800x600",
            work_area="800x600 at 0,0"),
    Setting("scaled-120dpi", DESKTOP_ROADS, "1024x768", dpi=120, wines=(10,),
            why_not_on_other_wines=ONLY_WINE_10_SCALES, words="a bare X server, scaled",
            work_area="819x614 at 0,0"),
    Setting("scaled-144dpi", DESKTOP_ROADS, "1920x1080", dpi=144, wines=(10,),
            why_not_on_other_wines=ONLY_WINE_10_SCALES, words="a bare X server, scaled",
            work_area="1280x720 at 0,0"),
    Setting("openbox", DESKTOP_ROADS, "1920x1080", desktop=Openbox(panel=40),
            x_free_area="1920x1040 at 0,0", work_area="1920x1040 at 0,0"),
    Setting("clipboard-manager", ("Absent",), "1920x1080",
            desktop=Openbox(panel=40, clipboard_manager=True),
            x_free_area="1920x1040 at 0,0", work_area="1920x1040 at 0,0",
            clipboard=(kept("X"),)),
    # Named Default, as winecfg names it, Wine's virtual desktop shows no
    # taskbar of Wine's: its work area is the whole of it.
    Setting("virtual-desktop", DESKTOP_ROADS, "1920x1080",
            desktop=Openbox(panel=40, wine_virtual_desktop="1600x900"),
            wine_size="1600x900", x_free_area="1920x1040 at 0,0", work_area="1600x900 at 0,0",
            focus=Focus.WINE_DESKTOP),
    # A panel stood upright at the left edge: it takes its width off the
    # free area, on the X side and on Wine's alike.
    Setting("left-panel", DESKTOP_ROADS, "1920x1080", desktop=Openbox(panel=40, edge="left"),
            x_free_area="1880x1080 at 40,0", work_area="1880x1080 at 40,0"),
    # Xfce's default layout: a panel of size 26 along the top, 27 pixels
    # with its border, which reserves its height, and a dock along the
    # bottom that hides itself, which reserves none. Xfce's settings daemon
    # keeps no copy of Wine's text.
    Setting("xfce", DESKTOP_ROADS, "1920x1080", desktop=Xfce(),
            x_free_area="1920x1053 at 0,27", work_area="1920x1053 at 0,27"),
    # GNOME's top bar takes 32 pixels at the top of the primary monitor; it
    # keeps the copied text itself.
    Setting("gnome", DESKTOP_ROADS, "1920x1080", x_server="Xwayland", wines=(10,),
            why_not_on_other_wines=WAYLAND_IN_THE_ROOT, desktop=Gnome(("1920x1080",)),
            x_free_area="1920x1048 at 0,32", work_area="1920x1048 at 0,32",
            focus=Focus.POINTER, clipboard=(kept("X"),)),
    # Ubuntu's dock, fixed at the left and as tall as the screen below the
    # top bar, takes 80 pixels of width off the free area, on the X side and
    # on Wine's alike, beside the top bar's 32 of height.
    Setting("dock", DESKTOP_ROADS, "1920x1080", x_server="Xwayland", wines=(10,),
            why_not_on_other_wines=WAYLAND_IN_THE_ROOT, desktop=Gnome(("1920x1080",), dock=True),
            x_free_area="1840x1048 at 80,32", work_area="1840x1048 at 80,32",
            focus=Focus.POINTER, clipboard=(kept("X"),)),
    # Plasma's default panel, 34 pixels along the bottom, takes its height
    # off the free area, on the X side and on Wine's alike. A Wayland
    # program reads the clipboard too.
    Setting("plasma", DESKTOP_ROADS, "1920x1080", x_server="Xwayland", wines=(10,),
            why_not_on_other_wines=WAYLAND_IN_THE_ROOT, desktop=Plasma("1920x1080"),
            x_free_area="1920x1046 at 0,0", work_area="1920x1046 at 0,0",
            clipboard=(gone("X"), gone("Wayland"))),
    # With two monitors the X side's free area is the box around both less
    # the top bar; Wine's is the primary monitor's.
    Setting("two-monitors", ("Absent",), "3200x1080", x_server="Xwayland",
            wine_size="1920x1080", wines=(10,), why_not_on_other_wines=WAYLAND_IN_THE_ROOT,
            desktop=Gnome(("1920x1080", "1280x1024"), primary=0),
            x_free_area="3200x1048 at 0,32", work_area="1920x1048 at 0,32",
            focus=Focus.POINTER, clipboard=(kept("X"),)),
    # Wine 10's own Wayland driver has no clipboard of the compositor's: the
    # text stays in Wine, and a Linux program reads on either side what it
    # held before (dlls/winewayland.drv in Wine 10.0 has no data device;
    # findings). GNOME hands a Wayland program's copy to its Xwayland.
    # Wine's work area is the whole screen: the compositor tells it of no
    # top bar.
    Setting("gnome-wayland-driver", DESKTOP_ROADS, "1920x1080", x_server="Xwayland", wines=(10,),
            why_not_on_other_wines=WAYLAND_IN_THE_ROOT,
            desktop=Gnome(("1920x1080",), wayland_driver=True),
            x_free_area="1920x1048 at 0,32", work_area="1920x1080 at 0,0",
            clipboard=(only("X", "linux"), only("Wayland", "linux")),
            wayland_copy_before=True, focus=Focus.COMPOSITOR),
    # The same on Plasma, which hands a Wayland program's copy to its
    # Xwayland only for an X program that has the focus.
    Setting("plasma-wayland-driver", DESKTOP_ROADS, "1920x1080", x_server="Xwayland", wines=(10,),
            why_not_on_other_wines=WAYLAND_IN_THE_ROOT,
            desktop=Plasma("1920x1080", wayland_driver=True),
            x_free_area="1920x1046 at 0,0", work_area="1920x1080 at 0,0",
            clipboard=(only("X", "nothing"), only("Wayland", "linux")),
            wayland_copy_before=True, focus=Focus.COMPOSITOR),
    # The guide's way out for a player on Wine's own Wayland driver: the
    # prefix switched to the X11 driver by the guide's commands, Wine ended
    # so that the launcher starts on the new driver; then the text reaches
    # the Linux side as on GNOME and Plasma.
    Setting("gnome-wayland-driver-to-x11", ("Absent",), "1920x1080", x_server="Xwayland",
            wines=(10,), why_not_on_other_wines=WAYLAND_IN_THE_ROOT,
            desktop=Gnome(("1920x1080",)), x_free_area="1920x1048 at 0,32",
            work_area="1920x1048 at 0,32", focus=Focus.POINTER, clipboard=(kept("X"),),
            prefix_set_for="wayland", guide_commands="switch-to-x11"),
    Setting("plasma-wayland-driver-to-x11", ("Absent",), "1920x1080", x_server="Xwayland",
            wines=(10,), why_not_on_other_wines=WAYLAND_IN_THE_ROOT, desktop=Plasma("1920x1080"),
            x_free_area="1920x1046 at 0,0", work_area="1920x1046 at 0,0",
            clipboard=(gone("X"), gone("Wayland")), prefix_set_for="wayland",
            guide_commands="switch-to-x11"),
    # Linux Mint's desktop: Cinnamon's panel, 40 pixels along the bottom,
    # takes its height off the free area, on the X side and on Wine's
    # alike; muffin keeps the copied text itself once Wine has ended.
    Setting("cinnamon", DESKTOP_ROADS, "1920x1080", wines=(10,),
            why_not_on_other_wines=WAYLAND_IN_THE_ROOT, desktop=Cinnamon(),
            x_free_area="1920x1040 at 0,0", work_area="1920x1040 at 0,0",
            clipboard=(kept("X"),)),
    Setting("sway", DESKTOP_ROADS, "1920x1080", x_server="Xwayland", wines=(10,),
            why_not_on_other_wines=WAYLAND_IN_THE_ROOT, desktop=Sway("1920x1080"),
            x_free_area="none", compositor_free_area="1920x1057 at 0,23",
            work_area="1920x1080 at 0,0", clipboard=(gone("X"), only("Wayland", "nothing")),
            wayland_copy_before=True, guide_commands="clear-wayland-clipboard",
            boxes_shown="floating", focus=Focus.COMPOSITOR_FOCUSES),
    Setting("sway-wayland-copy", DESKTOP_ROADS, "1920x1080", x_server="Xwayland", wines=(10,),
            why_not_on_other_wines=WAYLAND_IN_THE_ROOT, desktop=Sway("1920x1080"),
            x_free_area="none", compositor_free_area="1920x1057 at 0,23",
            work_area="1920x1080 at 0,0", clipboard=(put_back("X"), only("Wayland", "linux")),
            wayland_copy_before=True, boxes_shown="floating",
            desktop_takes_the_clipboard=("sway puts a Wayland program's copy on the X side "
                                         "once a box has the focus"),
            focus=Focus.COMPOSITOR_FOCUSES),
    Setting("sway-wayland-driver", DESKTOP_ROADS, "1920x1080", x_server="Xwayland", wines=(10,),
            why_not_on_other_wines=WAYLAND_IN_THE_ROOT, desktop=Sway("1920x1080", wayland_driver=True),
            x_free_area="none", compositor_free_area="1920x1057 at 0,23",
            work_area="1920x1080 at 0,0", clipboard=(only("X", "nothing"), only("Wayland", "linux")),
            wayland_copy_before=True, boxes_shown="tiled", focus=Focus.COMPOSITOR_FOCUSES),
    # Once its display configuration has been changed, headless GNOME gives
    # a new window the keyboard focus and names it the active one.
    Setting("two-monitors-smaller-primary", ("Absent",), "3200x1080", wine_size="1280x1024",
            x_server="Xwayland", wines=(10,), why_not_on_other_wines=WAYLAND_IN_THE_ROOT,
            desktop=Gnome(("1920x1080", "1280x1024"), primary=1),
            x_free_area="3200x1048 at 0,32", work_area="1280x992 at 0,32",
            clipboard=(kept("X"),)),
)

SETTING_NAMED = {setting.name: setting for setting in SETTINGS}
