"""The player at the Linux desktop, beside Wine: carries out the driver's
requests with Linux programs, as a person at that desktop would, until it
is stopped. The driver writes request-<n>.txt in the folder the two share,
n counting from 1: the request on its first line, then the text the
clipboard must hold. The answer is answer-<n>.txt: "ok" or the fault on its
first line, then what the player saw, a line each. Each file is written
whole under another name, then renamed.
  check-clipboards <when>       the clipboard as Linux programs read it as
                                text must be what the setting says of the
                                text: the text itself, or where Windows
                                programs' copies reach no Linux side, a
                                Linux program's own copy, or nothing
  check-clipboards-left <when>  the same, and the text is what the road
                                leaves, kept for the read once Wine has ended
  press-return <xid>|none       Return pressed through the X server
                                (xdotool, XTEST) on the box's X window,
                                framed by the window manager, as the
                                desktop's focus rule says (settings.Focus)
  click-box <app> <w>x<h> <x>,<y>  once the compositor shows the window of
                                that application and size (the box), a left
                                click at that point of it, where the desktop
                                centres it in its free area, through the
                                compositor's own pointer; then the wait until
                                the compositor gives it the keyboard focus
  press-return compositor       Return pressed through the compositor's own
                                keyboard"""

import os
import re
import subprocess
import threading
import time

import linux_clipboards
from bounds import (FOCUS_SECONDS, PLAYER_REQUEST_SECONDS, PLAYER_STOP_SECONDS,
                    X_CLIENT_SECONDS)
from waits import Fault, run


class OutOfTime(Exception):
    """The request's own time ran out."""


class LinuxPlayer:
    def __init__(self, folder, env, setting, compositor=None):
        """setting: the screen's (its clipboards, their rule, its focus rule,
        its free area); compositor: the compositor's own input, where the
        player's hand is it."""
        self.folder, self.env = folder, env
        self.setting, self.focus, self.compositor = setting, setting.focus, compositor
        self.left = None  # what the road leaves on the clipboard
        self.x_client_fault = None  # why the last short X client gave nothing
        os.makedirs(folder, exist_ok=True)
        # The tool that presses keys reads the screen's size: the display
        # answers.
        try:
            done = run(["xdotool", "getdisplaygeometry"], X_CLIENT_SECONDS, "xdotool",
                       check=False, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except Fault:
            raise Fault("the player at the desktop (xdotool) did not open display "
                        f"{env.get('DISPLAY')} in {X_CLIENT_SECONDS} s") from None
        if done.returncode != 0:
            raise Fault("the player at the desktop (xdotool) could not open display "
                        f"{env.get('DISPLAY')}: {' '.join(done.stderr.split())}")
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def stop(self, seconds=PLAYER_STOP_SECONDS):
        """Stops the player; a fault when it did not stop in time."""
        self.stopping.set()
        self.thread.join(seconds)
        if self.thread.is_alive():
            raise Fault(f"the player at the desktop did not end on display "
                        f"{self.env.get('DISPLAY')} in {seconds} s")

    def _serve(self):
        number = 1
        while not self.stopping.is_set():
            request = os.path.join(self.folder, f"request-{number}.txt")
            if not os.path.exists(request):
                time.sleep(0.05)
                continue
            with open(request, "rb") as file:
                verb_line, _, text = file.read().partition(b"\n")
            # Each request within its own time, well inside the driver's
            # wait for the answer.
            self.ends = time.monotonic() + PLAYER_REQUEST_SECONDS
            try:
                fault, seen = self._carry_out(verb_line.decode(errors="replace"), text)
            except OutOfTime:
                fault, seen = (f"the player at the desktop did not carry out "
                               f"{verb_line.decode(errors='replace')} in "
                               f"{PLAYER_REQUEST_SECONDS} s"), []
            self._answer(number, fault, seen)
            number += 1

    def _answer(self, number, fault, seen):
        path = os.path.join(self.folder, f"answer-{number}.txt")
        with open(path + ".partial", "w", encoding="utf-8") as answer:
            answer.write("\n".join([fault or "ok", *seen]) + "\n")
        os.replace(path + ".partial", path)

    def _carry_out(self, line, text):
        verb, _, argument = line.partition(" ")
        if verb in ("check-clipboards", "check-clipboards-left"):
            point = ("after_launcher" if verb == "check-clipboards-left" else
                     "before_the_run" if argument == "before the run" else "notice")
            seen, fault = linux_clipboards.check(
                linux_clipboards.wants_of(self.setting, text, point), argument, self.env,
                self.seconds_left, self.compositor)
            if fault is None and verb == "check-clipboards-left":
                self.left = text
            return fault, seen
        if verb == "click-box" and self.focus == "compositor-focuses":
            app = argument.split()[0]
            return self._focused_by_the_compositor(lambda window: window["app"] == app,
                                                   f"the box of {app}", press=False)
        if verb == "click-box":
            return self._click_box(*argument.split())
        if verb == "press-return" and argument == "compositor":
            return self._through_the_compositor(self.compositor.press_return,
                                                "Return pressed through the compositor's keyboard")
        if verb == "press-return" and self.focus == "compositor-focuses":
            return self._focused_by_the_compositor(
                lambda window: window["x_window"] == int(argument),
                f"the box (X window {argument})")
        if verb == "press-return":
            return self._press_return(argument)
        return f"no such request: {verb}", []

    def _through_the_compositor(self, act, done):
        if self.compositor is None:
            return "this desktop gives the player no input of the compositor's own", []
        try:
            act()
        except Fault as fault:
            return str(fault), []
        return None, [done]

    def _focused_by_the_compositor(self, is_the_box, target, press=True):
        """Where the compositor gives a new window the focus itself: the
        wait until its eyes show the box, shown as the setting's table says,
        and focused; then, with press, Return through the compositor's
        keyboard (else the driver asks for it next)."""
        if self.compositor is None:
            return "this desktop gives the player no input of the compositor's own", []
        try:
            box, shown = self._wait_for(is_the_box, lambda window: True, f"show {target}")
            if box is None:
                return shown, []
            if fault := self._shown_fault(box, target):
                return fault, []
            box, focused = self._wait_for(is_the_box, lambda window: window["focused"],
                                          f"give the keyboard focus to {target}")
            if box is None:
                return focused, []
            if press:
                self.compositor.press_return()
        except Fault as fault:
            return str(fault), []
        return None, [f"the compositor showed {target} {box['shown']}, {box['size']} at "
                      f"{box['at']}, in {shown:.1f} s, and gave it the keyboard focus itself in "
                      f"{focused:.1f} s more" + ("; Return pressed through its keyboard" if press
                                                 else "")]

    def _shown_fault(self, box, target):
        """Why the box is not shown as the setting's table says, or None:
        floating, or tiled over the whole of the compositor's free area."""
        want = self.setting.boxes_shown
        if box["shown"] != want:
            return f"the compositor shows {target} {box['shown']}, not {want} ({box})"
        area = f"{box['size']} at {box['at']}"
        if want == "tiled" and area != self.setting.compositor_free_area:
            return (f"the compositor shows {target} tiled over {area}, not over the whole of its "
                    f"free area, {self.setting.compositor_free_area}")
        return None

    def _wait_for(self, is_the_box, holds, what):
        """The compositor's window that is_the_box once holds for it, and the
        seconds that took; or None and the fault, once the focus's time is
        up."""
        start = time.monotonic()
        while True:
            self.seconds_left()
            found = [window for window in self.compositor.windows() if is_the_box(window)]
            if found and holds(found[0]):
                return found[0], time.monotonic() - start
            if time.monotonic() - start >= FOCUS_SECONDS:
                return None, (f"the compositor did not {what} in {FOCUS_SECONDS} s (it shows "
                              f"{self.compositor.windows()})")
            time.sleep(0.1)

    def _click_box(self, app, size, point):
        """A click at that point of the box, once the compositor shows it,
        where the desktop centres it: in its free area; then the wait for
        the compositor to give it the keyboard focus, each within the
        focus's time. Says how long each took."""
        if self.compositor is None:
            return "this desktop gives the player no input of the compositor's own", []
        try:
            box, shown = self._wait_for_window(app, size, lambda window: True, "show")
            if box is None:
                return shown, []
            x, y = centred(self.setting.x_free_area, size, point)
            focused_before = box["focused"]
            self.compositor.click(x, y)
            box, focused = self._wait_for_window(app, size, lambda window: window["focused"],
                                                 "give the keyboard focus to")
            if box is None:
                return focused, []
        except Fault as fault:
            return str(fault), []
        return None, [f"the compositor showed the {size} box of {app} in {shown:.1f} s; clicked "
                      f"at {x},{y}, the middle of its caption where the desktop centres it in its "
                      f"free area ({self.setting.x_free_area}); it had the keyboard focus "
                      f"{focused:.1f} s after the click"
                      + (" (the compositor had given it the focus as it showed it)"
                         if focused_before else "")]

    def _wait_for_window(self, app, size, holds, what):
        """The compositor's window of that application and size once holds
        for it, and the seconds that took; or None and the fault, once the
        focus's time is up."""
        return self._wait_for(lambda window: window["app"] == app and window["size"] == size,
                              holds, f"{what} the {size} window of {app}")

    def seconds_left(self):
        """What is left of the request's own time; OutOfTime when none is."""
        left = self.ends - time.monotonic()
        if left <= 0:
            raise OutOfTime()
        return left

    def x_client(self, *command):
        """What a short X client printed, or None when it failed or its time
        ran out (why, in x_client_fault); within what is left of the
        request's time."""
        left = self.seconds_left()
        try:
            done = run(list(command), min(X_CLIENT_SECONDS, left), command[0], check=False,
                       env=self.env, stderr=subprocess.DEVNULL)
        except Fault as fault:
            self.x_client_fault = str(fault)
            return None
        if done.returncode != 0:
            self.x_client_fault = f"{command[0]} ended with exit code {done.returncode}"
            return None
        return done.stdout.strip()

    def xdotool(self, *arguments):
        return self.x_client("xdotool", *arguments)

    def _press_return(self, box):
        xdotool, x_client = self.xdotool, self.x_client
        if self.focus == "wine-desktop":
            # Inside Wine's virtual desktop a box is a window within Wine's
            # one desktop window, which the window manager frames: a key
            # pressed there goes to the box that has Wine's focus within it.
            # It is explorer.exe's one shown window (named "Default - Wine
            # desktop" by Wine 8, "Wine 桌面" by Wine 10 in Chinese).
            found = xdotool("search", "--onlyvisible", "--classname", r"^explorer\.exe$")
            if not found:
                return "no window of Wine's virtual desktop (explorer.exe's) is shown", []
            box = found.split()[0]
            geometry = (xdotool("getwindowgeometry", box) or "").split("Geometry: ")[-1]
            target = f"Wine's desktop window (X window {box}, explorer.exe's, {geometry})"
        elif box == "none":
            return "the box has no X window of its own", []
        else:
            target = f"the box (X window {box})"
        # A window the window manager manages has its frame's extents set on
        # it, once the window manager has framed it: a busy one may do so
        # after the box is shown, so the frame is waited for, and then the
        # focus, within the one time both have.
        start = time.monotonic()
        end = start + FOCUS_SECONDS
        frame = x_client("xprop", "-id", box, "_NET_FRAME_EXTENTS")
        while (frame is not None and "_NET_FRAME_EXTENTS(CARDINAL) = " not in frame
               and time.monotonic() < end):
            time.sleep(0.1)
            frame = x_client("xprop", "-id", box, "_NET_FRAME_EXTENTS")
        if frame is None:
            # Not read is not the same as none: a busy X server may not answer.
            return f"{target}'s frame could not be read: {self.x_client_fault}", []
        if "_NET_FRAME_EXTENTS(CARDINAL) = " not in frame:
            return (f"{target} has no frame of the window manager's (no _NET_FRAME_EXTENTS "
                    f"in {FOCUS_SECONDS} s): Wine does not let the window manager manage it"), []
        # How long the window manager took, for the bound's sake.
        framed = f"framed in {time.monotonic() - start:.1f} s"
        if self.focus == "pointer":
            # Where the desktop names no active window, a key goes to the
            # window under the pointer; if it names one now, this desktop
            # has changed.
            active = xdotool("getactivewindow")
            if active:
                return (f"the desktop names an active window ({active}), which this desktop "
                        "did not: press keys only on the active window here"), []
            if (xdotool("mousemove", "--window", box, "20", "20") is None
                    or xdotool("key", "Return") is None):
                return "xdotool could not move the pointer or press Return", []
            return None, [f"Return pressed: the desktop names no active window; the pointer "
                          f"rested on {target} ({framed})"]
        active = xdotool("getactivewindow")
        while active != box and time.monotonic() < end:
            time.sleep(0.1)
            active = xdotool("getactivewindow")
        if active != box:
            return (f"{target} did not get the keyboard focus in {FOCUS_SECONDS} s: the active "
                    f"window is {active or 'none'}"), []
        if xdotool("key", "Return") is None:
            return "xdotool could not press Return", []
        return None, [f"Return pressed: {target} had the keyboard focus ({framed}, focused in "
                      f"{time.monotonic() - start:.1f} s)"]


def centred(free_area, size, point):
    """Where a point of a window of that size lies ("<x>,<y>" from its top
    left corner) once a desktop has centred it in a free area
    ("<width>x<height> at <x>,<y>"), as mutter and KWin centre a window
    (the halves rounded down)."""
    width, height, left, top = (int(n) for n in re.match(r"(\d+)x(\d+) at (-?\d+),(-?\d+)",
                                                         free_area).groups())
    box_width, box_height = (int(n) for n in size.split("x"))
    x, y = (int(n) for n in point.split(","))
    return left + (width - box_width) // 2 + x, top + (height - box_height) // 2 + y
