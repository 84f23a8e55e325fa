"""sway, headless, and the player's hand and eyes there."""

import json
import os
import socket
import sys

from bounds import (COMPOSITOR_CALL_SECONDS, FIRST_WINDOW_SECONDS, PANEL_SECONDS,
                    SESSION_DISPLAYS_SECONDS)
from desktops.wayland import WaylandSession, session_displays, wait_for_seat
from desktops.words import package_version
from waits import Fault

E2E = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYBOARD = os.path.join(E2E, "sway_keyboard.py")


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
        whole = f"{self.size} at 0,0"
        workspace = screen.wait(PANEL_SECONDS, lambda: (
            (area := screen.compositor.workspace_area()) not in (None, whole) and area), lambda: (
            "sway's bar took no room off its workspace"))
        print(f"desktop: sway's workspace {workspace}")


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
        """The focused workspace's area, "<width>x<height> at <x>,<y>": what
        sway's bar leaves of the output; None while no workspace is
        focused."""
        said = self.screen.run(["swaymsg", "-t", "get_workspaces"], COMPOSITOR_CALL_SECONDS,
                               "swaymsg -t get_workspaces")
        for workspace in json.loads(said.stdout):
            rect = workspace["rect"]
            if workspace.get("focused"):
                return f"{rect['width']}x{rect['height']} at {rect['x']},{rect['y']}"
        return None

    def stop(self):
        pass
